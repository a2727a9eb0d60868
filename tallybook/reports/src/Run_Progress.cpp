#include "reports/Run_Progress.h"

#include <QCoreApplication>

#include "workspace/Common.h"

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
    if (!dialog_.isVisible() && clock_.elapsed() >= dialog_.minimumDuration()) dialog_.show();
    if (dialog_.isVisible())
        QCoreApplication::processEvents();
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool Run_Progress::cancelled() const { return dialog_.wasCanceled(); }

}  // namespace tb
