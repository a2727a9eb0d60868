/*
 * Places prepared labels on sheets or on single-label roll pages and paints their outline, barcode
 * and texts. Construction settles what holds for the whole job: the page count, the bar width for
 * each distinct barcode value, and the warning about labels without bars. Painting a page then
 * only looks these up, so pages can be painted in any order. Template measures are millimetres and
 * are scaled to device dots while painting.
 */
#include "layout.h"

#include <QFontMetricsF>
#include <cmath>

namespace report {

namespace {

// Holds references to the data and the metrics device and copies neither, so both must outlive it.
class Label_Layout : public Layout {
public:
    Label_Layout(const Prepared_Labels& d, QPaintDevice& metrics, double dpi) : d_(d), metrics_(metrics), dpi_(dpi), mm_(dpi / 25.4) {
        const Label_Def& s = *d.def;
        per_page_ = s.sheet ? s.columns * s.rows : 1;
        const int n = int(d.labels.size());
        // Rounds up: 65 labels at 30 per page give (65 + 29) / 30 = 3 pages, and no labels give 0.
        pages_ = (n + per_page_ - 1) / per_page_;
        if (s.barcode) {
            const Barcode_Def& b = *s.barcode;
            for (auto it = d.codes.begin(); it != d.codes.end(); ++it) {
                int m = 0;
                // The box is floored to whole dots so the symbol cannot exceed it. At 203 dpi a 50
                // mm box has 399 dots; 79 modules plus 20 quiet ones at 2 dots each take 198 and
                // fit. A value that could not be encoded keeps 0.
                if (it.value()) m = fit_module_dots(it.value()->modules, std::floor(b.box.w * mm_), dpi_, b.module_mm, b.min_module_mm);
                module_dots_.insert(it.key(), m);
            }
            int without = 0;
            QString first;
            // Walks the labels and not the codes: labels sharing a value each count, and "first"
            // follows print order, which a hash does not keep.
            for (const Prepared_Label& l : d.labels) {
                if (module_dots_.value(l.barcode_value) == 0) {
                    if (without++ == 0) first = l.barcode_value;
                }
            }
            if (without > 0)
                warnings_ << QStringLiteral("%1 label(s) were printed without a barcode: the item number cannot be carried by the barcode "
                                            "or does not fit the label (first: %2)")
                                 .arg(without)
                                 .arg(first);
        }
    }

    int page_count() const override { return pages_; }
    QStringList warnings() const override { return warnings_; }

    void paint_page(int page, QPainter& p) override {
        const Label_Def& s = *d_.def;
        p.save();
        // Without antialiasing the bar edges stay sharp on whole dots.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::black);
        for (int k = 0; k < per_page_; ++k) {
            // On page 1 with 30 labels per page and 3 columns, k = 4 is label 34, in column 1 of
            // row 1, all counted from 0. The last page may run out early, which ends the loop.
            const std::size_t index = std::size_t(page) * std::size_t(per_page_) + std::size_t(k);
            if (index >= d_.labels.size()) break;
            QPointF at(0, 0);
            if (s.sheet)
                at = QPointF((s.origin_mm.width() + (k % s.columns) * s.pitch_mm.width()) * mm_,
                             (s.origin_mm.height() + (k / s.columns) * s.pitch_mm.height()) * mm_);
            paint_label(p, d_.labels[index], at);
        }
        p.restore();
    }

private:
    // Converts a box given in millimetres from the label's corner into dots on the page.
    QRectF box(const Box_Mm& b, QPointF at) const { return QRectF(at.x() + b.x * mm_, at.y() + b.y * mm_, b.w * mm_, b.h * mm_); }

    QFont font(double size, bool bold) const {
        QFont f(d_.def->font.family);
        f.setPointSizeF(size);
        f.setBold(bold);
        return f;
    }

    void paint_label(QPainter& p, const Prepared_Label& l, QPointF at) {
        const Label_Def& s = *d_.def;
        if (s.outline) {
            QPen pen(Qt::black);
            pen.setWidthF(0.1 * mm_);
            p.setPen(pen);
            p.drawRect(QRectF(at, QSizeF(s.label_mm.width() * mm_, s.label_mm.height() * mm_)));
            // Drops the 0.1 mm outline pen again so that it does not carry over to what is drawn
            // next.
            p.setPen(Qt::black);
        }
        if (s.barcode) paint_barcode(p, *s.barcode, l, at);
        for (std::size_t i = 0; i < s.texts.size(); ++i) {
            const Label_Text_Def& t = s.texts[i];
            const QRectF r = box(t.box, at);
            QFont f = font(t.size, t.bold);
            // Shrinking comes before eliding: a text that fits after it stays whole, and one still
            // too wide is cut with an ellipsis.
            if (t.shrink) f = shrunk_to_fit(f, l.texts[i], r.width(), metrics_);
            p.setFont(f);
            const QFontMetricsF fm(f, &metrics_);
            p.drawText(r, qt_align(t.align) | Qt::AlignVCenter | Qt::TextSingleLine, fm.elidedText(l.texts[i], Qt::ElideRight, r.width()));
        }
    }

    void paint_barcode(QPainter& p, const Barcode_Def& b, const Prepared_Label& l, QPointF at) {
        const QRectF r = box(b.box, at);
        const int m = module_dots_.value(l.barcode_value);
        // Covers both a value that cannot be encoded and a symbol too wide for its box; a width of
        // 0 dots would draw nothing.
        if (m == 0 || !l.code || !*l.code) {
            // Cannot be carried as bars: the number itself, readable by eye.
            QFont f = font(10, true);
            p.setFont(f);
            const QFontMetricsF fm(f, &metrics_);
            p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, fm.elidedText(l.barcode_value, Qt::ElideRight, r.width()));
            return;
        }
        const Code128& code = **l.code;
        double hrt_h = 0;
        QFont hf = font(b.hrt_size, false);
        const QFontMetricsF hfm(hf, &metrics_);
        // The readable line takes its height from the bars, so both together stay within the box.
        if (b.hrt_below) hrt_h = hfm.height();
        // Only the left edge is rounded; bars then sit at whole multiples of m, which keeps all
        // modules equally wide. With 399 dots, 79 modules and m = 2 the offset is 120.5, rounded
        // to 121, and a bar at module 11 starts at 143.
        const int x0 = int(std::lround(r.x() + (r.width() - double(code.modules) * m) / 2));
        const int top = int(std::lround(r.y()));
        // At least one dot high, even when the text line uses up the box.
        const int height = std::max(1, int(std::floor(r.height() - hrt_h)));
        for (const Bar& bar : code.bars) p.fillRect(QRect(x0 + bar.start * m, top, bar.width * m, height), Qt::black);
        if (b.hrt_below) {
            p.setFont(hf);
            p.drawText(QRectF(r.x(), top + height, r.width(), hrt_h), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                       hfm.elidedText(l.barcode_value, Qt::ElideRight, r.width()));
        }
    }

    const Prepared_Labels& d_;
    QPaintDevice& metrics_;
    // mm_ is the number of dots per millimetre, about 23.6 at 600 dpi.
    double dpi_, mm_;
    int per_page_ = 1, pages_ = 0;
    // Dots per module for each barcode value; 0 means the label shows the value as text instead of
    // bars.
    QHash<QString, int> module_dots_;
    QStringList warnings_;
};

}  // namespace

std::unique_ptr<Layout> make_label_layout(const Prepared_Labels& data, QPaintDevice& metrics, double dpi) {
    return std::make_unique<Label_Layout>(data, metrics, dpi);
}

}  // namespace report
