/*
 * Lays a report out as a grid of lines of equal height and paints it page by page. The constructor
 * measures the fonts on the given device and derives line height, column positions and page count;
 * paint_page() only reads these numbers, so pages can be painted in whatever order. Rows, totals
 * and summary share one running line index, which decides the page and place of each line. The
 * page size, orientation and margins of a job, for labels too, are also chosen here.
 */
#include "layout.h"

#include <QFontMetricsF>
#include <cmath>

namespace report {

namespace {

class Report_Layout : public Layout {
public:
    Report_Layout(const Prepared_Report& d, QPaintDevice& metrics, QSizeF paint_px, double dpi)
        : d_(d), metrics_(metrics), size_(paint_px), mm_(dpi / 25.4) {
        const Report_Def& s = *d.def;
        font_ = QFont(s.font.family);
        font_.setPointSizeF(s.font.size);
        bold_ = font_;
        bold_.setBold(true);
        QFontMetricsF fm(font_, &metrics);
        fm_ = std::make_unique<QFontMetricsF>(font_, &metrics);
        bold_fm_ = std::make_unique<QFontMetricsF>(bold_, &metrics);
        line_ = fm.lineSpacing() * 1.15;
        // Above the body lie the header (1.5 lines), the headings and half a millimetre for the
        // rule; the footer keeps 1.5 lines. With line_ 50, mm_ 12 and a height of 3300 dots the
        // body runs from 131 to 3225, which gives 61 lines per page.
        body_top_ = line_ * 1.5 + line_ + 0.5 * mm_;
        const double body_bottom = size_.height() - line_ * 1.5;
        per_page_ = std::max(1, int(std::floor((body_bottom - body_top_) / line_)));

        double shares = 0;
        for (const Column_Def& c : s.columns) shares += c.width;
        double x = 0;
        for (const Column_Def& c : s.columns) {
            // Widths are shares, not millimetres: 1, 2 and 1 on 2000 dots become 500, 1000 and
            // 500.
            const double w = size_.width() * c.width / shares;
            x_.push_back(x);
            w_.push_back(w);
            x += w;
        }
        // Without rows one line is kept for the empty text, and the totals are left out. This
        // count must match the way paint_page() walks the lines.
        lines_ = d.cells.empty() ? 1 : int(d.cells.size());
        if (!d.cells.empty() && d.has_totals) ++lines_;
        if (!d.summary.empty()) lines_ += 1 + int(d.summary.size());
        // Rounds up: 62 lines at 61 per page give 122 / 61 = 2 pages.
        pages_ = std::max(1, (lines_ + per_page_ - 1) / per_page_);
    }

    int page_count() const override { return pages_; }

    void paint_page(int page, QPainter& p) override {
        const Report_Def& s = *d_.def;
        p.save();
        p.setPen(Qt::black);
        // Page header
        p.setFont(font_);
        band(p, s.header, page, 0);
        // Column headings with a rule under them
        p.setFont(bold_);
        const double hy = line_ * 1.5;
        for (std::size_t c = 0; c < s.columns.size(); ++c) cell(p, *bold_fm_, c, hy, s.columns[c].heading, s.columns[c].align);
        QPen rule(Qt::black);
        rule.setWidthF(0.2 * mm_);
        p.setPen(rule);
        p.drawLine(QPointF(0, hy + line_), QPointF(size_.width(), hy + line_));
        p.setPen(Qt::black);

        const int first = page * per_page_;
        const int last = std::min(lines_, first + per_page_);
        const int rows = int(d_.cells.size());
        for (int i = first; i < last; ++i) {
            const double y = body_top_ + (i - first) * line_;
            if (rows == 0 && i == 0) {
                p.setFont(font_);
                p.drawText(QRectF(0, y, size_.width(), line_), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           fm_->elidedText(s.empty_text, Qt::ElideRight, size_.width()));
                continue;
            }
            if (i < rows) {
                p.setFont(font_);
                const auto& r = d_.cells[std::size_t(i)];
                for (std::size_t c = 0; c < r.size(); ++c) cell(p, *fm_, c, y, r[c], s.columns[c].align);
                continue;
            }
            int k = i - std::max(rows, 1);
            if (rows > 0 && d_.has_totals) {
                if (k == 0) {
                    p.setFont(bold_);
                    for (std::size_t c = 0; c < d_.totals.size(); ++c) cell(p, *bold_fm_, c, y, d_.totals[c], s.columns[c].align);
                    continue;
                }
                --k;
            }
            if (k == 0) continue;  // a blank line before the summary
            p.setFont(font_);
            p.drawText(QRectF(0, y, size_.width(), line_), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       fm_->elidedText(d_.summary[std::size_t(k - 1)], Qt::ElideRight, size_.width()));
        }
        // Page footer
        p.setFont(font_);
        band(p, s.footer, page, size_.height() - line_);
        p.restore();
    }

private:
    // `fm` must belong to the font now set on the painter, since it decides whether the text is
    // shrunk or elided.
    void cell(QPainter& p, const QFontMetricsF& fm, std::size_t c, double y, const QString& text, Align a) {
        if (text.isEmpty()) return;
        const double pad = 0.5 * mm_;
        const double w = w_[c] - 2 * pad;
        const QRectF r(x_[c] + pad, y, w, line_);
        const int flags = qt_align(a) | Qt::AlignVCenter | Qt::TextSingleLine;
        if (d_.def->columns[c].shrink && fm.horizontalAdvance(text) > w) {
            const QFont before = p.font();
            const QFont f = shrunk_to_fit(before, text, w, metrics_);
            p.setFont(f);
            p.drawText(r, flags, QFontMetricsF(f, &metrics_).elidedText(text, Qt::ElideRight, w));
            // The next cells are drawn with the caller's font, so it is put back.
            p.setFont(before);
            return;
        }
        p.drawText(r, flags, fm.elidedText(text, Qt::ElideRight, w));
    }

    // The three texts share one full-width rectangle and differ by alignment alone. Page numbers
    // are handed over counted from 1.
    void band(QPainter& p, const Band_Def& b, int page, double y) {
        const QRectF r(0, y, size_.width(), line_);
        const int flags = Qt::AlignVCenter | Qt::TextSingleLine;
        if (!b.left.empty()) p.drawText(r, flags | Qt::AlignLeft, d_.band_text(b.left, page + 1, pages_));
        if (!b.center.empty()) p.drawText(r, flags | Qt::AlignHCenter, d_.band_text(b.center, page + 1, pages_));
        if (!b.right.empty()) p.drawText(r, flags | Qt::AlignRight, d_.band_text(b.right, page + 1, pages_));
    }

    // Data and device are held by reference, so both must outlive the layout.
    const Prepared_Report& d_;
    QPaintDevice& metrics_;
    QSizeF size_;
    double mm_;
    QFont font_, bold_;
    std::unique_ptr<QFontMetricsF> fm_, bold_fm_;
    double line_ = 0, body_top_ = 0;
    int per_page_ = 1, lines_ = 0, pages_ = 1;
    std::vector<double> x_, w_;
};

}  // namespace

// The last step is clamped, so 5.3 pt goes to 5 and not to 4.8. A font already at 5 pt or less
// comes back unchanged.
QFont shrunk_to_fit(QFont f, const QString& text, double width, QPaintDevice& metrics) {
    while (f.pointSizeF() > 5 && QFontMetricsF(f, &metrics).horizontalAdvance(text) > width)
        f.setPointSizeF(std::max(5.0, f.pointSizeF() - 0.5));
    return f;
}

std::unique_ptr<Layout> make_report_layout(const Prepared_Report& data, QPaintDevice& metrics, QSizeF paint_px, double dpi) {
    return std::make_unique<Report_Layout>(data, metrics, paint_px, dpi);
}

QPageLayout wanted_page_layout(const Template& t, const QPageSize& device_default) {
    if (t.is_label()) {
        const Label_Def& l = t.label();
        const QPageSize size = l.sheet ? l.sheet_size : QPageSize(l.label_mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }
    const Report_Def& r = t.report();
    const QPageSize size = r.page.printer ? device_default : r.page.size;
    // QMarginsF wants left, top, right, bottom, while margins_mm runs top, right, bottom, left: "5
    // 6 7 8" gives left 8, top 5, right 6, bottom 7.
    const QMarginsF m(r.margins_mm[3], r.margins_mm[0], r.margins_mm[1], r.margins_mm[2]);
    return QPageLayout(size, r.orientation, m, QPageLayout::Millimeter);
}

}  // namespace report
