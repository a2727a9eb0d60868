// Pages of a prepared job for one device: report rows or labels.
#pragma once

#include "report/barcode.h"
#include "report/template.h"

#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPaintDevice>
#include <QPainter>
#include <memory>
#include <optional>

namespace report {

// The painter flag of a column or field alignment.
inline Qt::Alignment qt_align(Align a) {
    switch (a) {
    case Align::Right: return Qt::AlignRight;
    case Align::Center: return Qt::AlignHCenter;
    case Align::Left: break;
    }
    return Qt::AlignLeft;
}

// The font made smaller, in half points down to 5 pt, until `text` fits
// `width` on `metrics` (text that does not fit even then is elided by the
// caller): the "shrink" fit of label texts and report columns.
QFont shrunk_to_fit(QFont font, const QString& text, double width, QPaintDevice& metrics);

// Everything a report page shows, already formatted (device independent).
struct Prepared_Report {
    const Report_Def* def = nullptr;
    QString title;
    QDateTime now;
    std::vector<std::vector<QString>> cells;  // [row][column]
    std::vector<QString> totals;              // per column; empty when none
    bool has_totals = false;
    std::vector<QString> summary;
    // Expands a header or footer text for one page.
    std::function<QString(const Text_Template&, int page, int pages)> band_text;
};

struct Prepared_Label {
    QString barcode_value;
    const std::optional<Code128>* code = nullptr;  // into the job's cache
    std::vector<QString> texts;                     // per [text]
};

struct Prepared_Labels {
    const Label_Def* def = nullptr;
    std::vector<Prepared_Label> labels;
    QHash<QString, std::optional<Code128>> codes;
};

class Layout {
public:
    virtual ~Layout() = default;
    virtual int page_count() const = 0;
    // Paints page `page` (0-based); the painter's origin is the top left of
    // the area the layout asked for (printable area, or the paper corner).
    virtual void paint_page(int page, QPainter& painter) = 0;
    virtual QStringList warnings() const { return {}; }
};

// `paint_px` is the size of the painting area in device dots; `metrics` the
// device whose font metrics apply; `dpi` its resolution.
std::unique_ptr<Layout> make_report_layout(const Prepared_Report& data, QPaintDevice& metrics, QSizeF paint_px, double dpi);
std::unique_ptr<Layout> make_label_layout(const Prepared_Labels& data, QPaintDevice& metrics, double dpi);

// The page layout a job asks for; `device_default` is used for "printer".
QPageLayout wanted_page_layout(const Template& t, const QPageSize& device_default);

}  // namespace report
