#include "reports/Run_Progress.h"

#include <QCoreApplication>

#include "stock/Common.h"

namespace tb {

Run_Progress::Run_Progress(QWidget* parent, const QString& label) : dialog_(label, QStringLiteral("Cancel"), 0, 0, parent) {
    dialog_.setWindowTitle(Common().App_Title);
    dialog_.setWindowModality(Qt::ApplicationModal);
    dialog_.setMinimumDuration(2000);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.hide();
    clock_.start();
}

Run_Progress::~Run_Progress() { dialog_.close(); }

void Run_Progress::yield() {
    // Queries call in every thousand steps: a turn of the event loop every
    // 20 ms is enough to repaint and to see a Cancel click.
    const qint64 now = clock_.elapsed();
    if (now - last_yield_ < 20) return;
    last_yield_ = now;
    if (!dialog_.isVisible() && now >= dialog_.minimumDuration()) dialog_.show();
    if (dialog_.isVisible())
        QCoreApplication::processEvents();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool Run_Progress::cancelled() const { return dialog_.wasCanceled(); }

}  // namespace tb
