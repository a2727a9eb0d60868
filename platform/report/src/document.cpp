/*
 * Turns a parsed template and its database into painted pages in two stages. Preparation runs the
 * queries and formats cells, totals, summary and label texts into Data; painting then builds a
 * Layout for the device's resolution and page from that stored text and does not touch the
 * database again. Headers and footers are the exception: they are expanded while painting through
 * a callback kept in Data, because page numbers are known only then. Page setup has to come before
 * painting, since the layout reads the device's current page layout. The PDF path chains all of
 * this and turns engine exceptions into an Outcome.
 */
#include "report/document.h"

#include "layout.h"
#include "report/error.h"

#include "db/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <cmath>

namespace report {

// Lives on the heap behind data_, so its address is stable and the prepared parts may point into
// it. Only one of report and labels is filled, depending on the template kind.
struct Document::Data {
    Result_Set rows;
    QHash<QString, Value> scalars;  // lower-case names
    QDateTime now;
    Prepared_Report report;
    Prepared_Labels labels;
};

namespace {

// A default text that reads as a number becomes one, so "0" can show as 0.00.
Value default_value(const QString& text) {
    // An empty default stays NULL and so formats to "". Whole numbers are tried before doubles to
    // keep them exact: "12" becomes an integer, "1.5" a real, and "n/a", like a non-finite number,
    // stays text.
    if (text.isEmpty()) return Value::null();
    const std::string t = text.toStdString();
    if (const std::optional<int64_t> i = db::parseWholeNumber(t)) return Value::of_integer(*i);
    if (const std::optional<double> d = db::parseDouble(t); d && std::isfinite(*d)) return Value::of_real(*d);
    return Value::of_text(text);
}

// Sum of a column: money and integers exactly (overflow fails), reals as
// double; NULL skipped. Throws Error for text.
Value column_sum(const Result_Set& rs, int c, const QString& column) {
    // Integers and money add up in exact, reals apart in real, and the two meet only at the end.
    // Money counts ten-thousandths: 12500 and 7500 give 20000, which is 2.0000.
    int64_t exact = 0;
    double real = 0;
    bool any_real = false, any = false;
    const bool money = rs.money[std::size_t(c)];
    for (const auto& row : rs.rows) {
        const Value& v = row[std::size_t(c)];
        switch (v.kind) {
        case Value::Kind::Null: continue;
        case Value::Kind::Integer:
        case Value::Kind::Money:
            // The builtin reports a sum outside int64_t, so an overflow ends the run with a
            // message instead of printing a wrapped total.
            if (__builtin_add_overflow(exact, v.integer, &exact))
                throw Error(QStringLiteral("the sum of column \"%1\" is too large").arg(column));
            break;
        case Value::Kind::Real:
            real += v.real;
            any_real = true;
            break;
        default: throw Error(QStringLiteral("the sum of column \"%1\" meets the text \"%2\"").arg(column, v.text));
        }
        any = true;
    }
    // One real value makes the whole sum a double. In a money column the exact part is first
    // scaled down to units: 20000 exact plus 0.5 real gives 2.0 + 0.5 = 2.5.
    if (any_real) return Value::of_real(real + (money ? double(exact) / 10000.0 : double(exact)));
    // With no rows or only NULLs the sum is a zero of the column's kind, not NULL, which would
    // format as an empty text.
    if (!any) return money ? Value::of_money(0) : Value::of_integer(0);
    return money ? Value::of_money(exact) : Value::of_integer(exact);
}

int64_t non_null_count(const Result_Set& rs, int c) {
    int64_t n = 0;
    for (const auto& row : rs.rows) n += row[std::size_t(c)].is_null() ? 0 : 1;
    return n;
}

}  // namespace

// Copies the template, so the document does not depend on the caller's object staying alive.
Document::Document(const Template& t) : template_(t), data_(std::make_unique<Data>()) {}
Document::~Document() = default;

// Reports and labels take separate branches, and both resolve columns and placeholder names before
// returning. A throw anywhere destroys the half-built document, so the caller gets a complete one
// or none.
std::unique_ptr<Document> Document::prepare(const Template& t, const QString& db_path, Run_Monitor* monitor) {
    std::unique_ptr<Document> doc(new Document(t));
    Data& d = *doc->data_;
    // The clock is read once, so every page and label shows the same {now}, however long the run
    // takes.
    d.now = QDateTime::currentDateTime();
    Report_Data db(db_path, t.path, monitor);
    // Everything below that is kept must refer to this copy and not to t: the prepared data stores
    // pointers and references into it that are used after this function returns.
    const Template& tt = doc->template_;

    if (!tt.is_label()) {
        const Report_Def& s = tt.report();
        d.rows = db.query(s.data.query, s.data.line, s.data.money);
        for (const Scalar_Def& sc : s.scalars) {
            Result_Set r = db.query(sc.query, sc.line, {});
            // Only the first column of the first row counts. A query without rows and one that
            // yields NULL both fall back to the default text.
            Value v = r.rows.empty() || r.columns.isEmpty() ? Value::null() : r.rows.front().front();
            if (v.is_null()) v = default_value(sc.default_value);
            d.scalars.insert(sc.name.toLower(), v);
        }
        const Result_Set& rs = d.rows;
        // Maps template columns to result columns. If the query gives Item_Number, Qty, Price and
        // the template lists Price, Item_Number, index is {2, 0}.
        std::vector<int> index;
        for (const Column_Def& c : s.columns) {
            const int i = rs.column_index(c.field);
            if (i < 0)
                throw Error(at_line(t.path, c.line,
                                    QStringLiteral("unknown column \"%1\" (the query gives %2)").arg(c.field, rs.columns.join(QStringLiteral(", ")))));
            index.push_back(i);
        }
        // Built-in names are tested before the scalars, so a scalar called "count" or "title" is
        // hidden by them. Page 0 means "outside a page": {page} and {pages} are then not built in.
        // The captured references lead into the document's own heap data and template, so copies
        // of this lambda remain usable as long as the document exists.
        auto lookup = [&d, &s, &rs](const Text_Piece& p, int page, int pages) -> std::optional<Value> {
            const QString n = p.name.toLower();
            if (n == u"sum") {
                const int c = rs.column_index(p.argument);
                if (c < 0) return std::nullopt;
                return column_sum(rs, c, p.argument);
            }
            if (n == u"title") return Value::of_text(s.title);
            if (n == u"now") return Value::of_date_time(d.now);
            if (n == u"count") return Value::of_integer(int64_t(rs.rows.size()));
            if (page > 0 && n == u"page") return Value::of_integer(page);
            if (page > 0 && n == u"pages") return Value::of_integer(pages);
            auto it = d.scalars.find(n);
            if (it != d.scalars.end()) return *it;
            return std::nullopt;
        };
        // Adds the template file and line to errors from expand, which carry no location
        // themselves.
        auto expand_at = [&t, &s](const Text_Template& tpl, const Field_Lookup& f) {
            try {
                return expand(tpl, f, s.style);
            } catch (const Error& e) {
                throw Error(at_line(t.path, tpl.line, e.text()));
            }
        };

        Prepared_Report& pr = d.report;
        pr.def = &s;
        pr.title = s.title;
        pr.now = d.now;
        pr.cells.reserve(rs.rows.size());
        for (std::size_t r = 0; r < rs.rows.size(); ++r) {
            std::vector<QString> line;
            line.reserve(index.size());
            for (std::size_t c = 0; c < index.size(); ++c) {
                try {
                    // Rows are reached through index, formats by template position c. Mixing the
                    // two up would format a value with another column's format.
                    line.push_back(format_value(rs.rows[r][std::size_t(index[c])], s.columns[c].format, s.style));
                } catch (const Error& e) {
                    throw Error(at_line(t.path, s.columns[c].line, QStringLiteral("column \"%1\", row %2: %3").arg(s.columns[c].field).arg(r + 1).arg(e.text())));
                }
            }
            pr.cells.push_back(std::move(line));
        }
        // One entry per column, empty where the column has no total.
        pr.totals.assign(s.columns.size(), QString());
        for (std::size_t c = 0; c < s.columns.size(); ++c) {
            const Column_Def& col = s.columns[c];
            try {
                if (col.total == Column_Def::Total::Sum) {
                    pr.totals[c] = format_value(column_sum(rs, index[c], col.field), col.format, s.style);
                    pr.has_totals = true;
                } else if (col.total == Column_Def::Total::Count) {
                    pr.totals[c] = QString::number(non_null_count(rs, index[c]));
                    pr.has_totals = true;
                }
            } catch (const Error& e) {
                throw Error(at_line(t.path, col.line, e.text()));
            }
        }
        // The caption goes into the first column only if that column has no total of its own.
        // has_totals implies at least one column, so totals[0] exists.
        if (pr.has_totals && pr.totals[0].isEmpty()) pr.totals[0] = QStringLiteral("Total");
        // The summary is expanded with page 0, as it is prepared before the number of pages is
        // known.
        for (const Text_Template& line : s.summary)
            pr.summary.push_back(expand_at(line, [&](const Text_Piece& p) { return lookup(p, 0, 0); }));
        // Headers and footers are expanded per page; try them once now so an
        // unknown name fails before anything is painted.
        for (const Band_Def* b : {&s.header, &s.footer})
            for (const Text_Template* tpl : {&b->left, &b->center, &b->right})
                expand_at(*tpl, [&](const Text_Piece& p) { return lookup(p, 1, 1); });
        // lookup is captured by value because the local one ends with this function. expand is
        // called directly, since expand_at refers to the caller's t, which need not live until
        // painting. A {sum(...)} in a header or footer walks all rows again at each expansion.
        pr.band_text = [lookup, &s](const Text_Template& tpl, int page, int pages) {
            return expand(tpl, [&](const Text_Piece& p) { return lookup(p, page, pages); }, s.style);
        };
        return doc;
    }

    const Label_Def& s = tt.label();
    d.rows = db.query(s.data.query, s.data.line, s.data.money);
    const Result_Set& rs = d.rows;
    // Stays -1 for a template without a barcode, which skips the encoding below.
    int code_column = -1;
    if (s.barcode) {
        code_column = rs.column_index(s.barcode->field);
        if (code_column < 0)
            throw Error(at_line(t.path, s.barcode->line,
                                QStringLiteral("unknown column \"%1\" (the query gives %2)").arg(s.barcode->field, rs.columns.join(QStringLiteral(", ")))));
    }
    // Null during the trial expansion, then the row being formatted. lookup reads it through its
    // reference capture.
    const std::vector<Value>* current = nullptr;
    // Here a result column wins over the built-in {count} and {now}, the reverse of the report
    // branch. While current is null a known column yields NULL, so the trial run checks names
    // without needing a row. {sum(...)} is refused on labels.
    auto lookup = [&](const Text_Piece& p) -> std::optional<Value> {
        const QString n = p.name.toLower();
        if (n == u"sum") return std::nullopt;
        const int c = rs.column_index(p.name);
        if (c >= 0) return current ? (*current)[std::size_t(c)] : Value::null();
        if (n == u"count") return Value::of_integer(int64_t(rs.rows.size()));
        if (n == u"now") return Value::of_date_time(d.now);
        return std::nullopt;
    };
    auto expand_at = [&](const Text_Template& tpl) {
        try {
            return expand(tpl, lookup, s.style);
        } catch (const Error& e) {
            throw Error(at_line(t.path, tpl.line, e.text()));
        }
    };
    for (const Label_Text_Def& text : s.texts) expand_at(text.value);  // names checked even without rows

    Prepared_Labels& pl = d.labels;
    pl.def = &s;
    pl.labels.reserve(rs.rows.size());
    for (const auto& row : rs.rows) {
        current = &row;
        Prepared_Label l;
        for (const Label_Text_Def& text : s.texts) l.texts.push_back(expand_at(text.value));
        if (code_column >= 0) {
            const Value& v = row[std::size_t(code_column)];
            // Text is encoded exactly as stored; other kinds go through the plain text format
            // first.
            l.barcode_value = v.kind == Value::Kind::Text ? v.text : format_value(v, Format{}, s.style);
            // Each distinct value is encoded once, however many labels share it. A refused value
            // is stored too, as nullopt, so it is not tried again and the layout can tell that it
            // has no bars.
            if (!pl.codes.contains(l.barcode_value)) pl.codes.insert(l.barcode_value, encode_code128(l.barcode_value));
        }
        pl.labels.push_back(std::move(l));
        // Yields after labels 1000, 2000 and so on, so a large job stays responsive without paying
        // for the event loop at each label.
        if (monitor && pl.labels.size() % 1000 == 0) {
            monitor->yield();
            if (monitor->cancelled()) throw Cancelled();
        }
    }
    // The pointers are taken only after the last insert, because a growing QHash may move its
    // values. Nothing may be added to codes from here on.
    for (Prepared_Label& l : pl.labels) l.code = &*pl.codes.find(l.barcode_value);
    return doc;
}

QString Document::title() const { return template_.is_label() ? QString() : template_.report().title; }

int Document::row_count() const { return int(data_->rows.rows.size()); }

QStringList Document::warnings() const { return warnings_; }

namespace {

// Labels get no page rectangle, as they are placed from the corner of the full page. Reports get
// only the size inside the margins, in dots.
std::unique_ptr<Layout> layout_for(const Document::Data& d, bool label, QPaintDevice& metrics, const QPageLayout& page, double dpi) {
    if (label) return make_label_layout(d.labels, metrics, dpi);
    return make_report_layout(d.report, metrics, page.paintRectPixels(int(dpi)).size(), dpi);
}

// Lets QPageLayout convert any unit to points and then scales by 25.4/72: a margin of 18 points
// becomes 6.35 mm.
QMarginsF to_mm(const QMarginsF& m, QPageLayout::Unit unit) {
    QPageLayout probe(QPageSize(QPageSize::A4), QPageLayout::Portrait, m, unit);
    const QMarginsF pts = probe.marginsPoints();
    return QMarginsF(pts.left() * 25.4 / 72, pts.top() * 25.4 / 72, pts.right() * 25.4 / 72, pts.bottom() * 25.4 / 72);
}

}  // namespace

bool Document::set_up_page(QPagedPaintDevice& device, QPrinter* printer) const {
    if (printer) printer->setFullPage(template_.is_label());
    // The device's current paper is passed in for templates that print on whatever paper the
    // printer has.
    QPageLayout want = wanted_page_layout(template_, device.pageLayout().pageSize());
    if (device.setPageLayout(want)) return true;
    const QPageLayout have = device.pageLayout();
    // The device refused the wanted margins, so each side is raised to at least the printer's
    // minimum. With a minimum of 6.35 mm, a 5 mm margin becomes 6.35 and a 10 mm margin stays.
    const QMarginsF min = to_mm(have.minimumMargins(), have.units());
    const QMarginsF m = want.margins();
    // The minimum is cleared first, because QPageLayout can reject margins below its own minimum;
    // the device still has the final say in the call that follows.
    want.setMinimumMargins(QMarginsF(0, 0, 0, 0));
    want.setMargins(QMarginsF(std::max(m.left(), min.left()), std::max(m.top(), min.top()), std::max(m.right(), min.right()),
                              std::max(m.bottom(), min.bottom())));
    return device.setPageLayout(want);
}

Outcome Document::paint(QPagedPaintDevice& device, QPrinter* printer, Run_Monitor* monitor) {
    const double dpi = device.logicalDpiX();
    // Built afresh for each call from the page layout the device has now, so set_up_page must have
    // run. The layout may keep a reference to device and must not be used once the device is gone.
    layout_ = layout_for(*data_, template_.is_label(), device, device.pageLayout(), dpi);
    const int pages = layout_->page_count();
    last_page_count_ = pages;
    warnings_ = layout_->warnings();
    if (pages == 0) return Outcome::ok();  // an empty label run: no blank label
    QPainter painter;
    if (!painter.begin(&device)) return Outcome::failed(QStringLiteral("Printing could not be started."));
    for (int i = 0; i < pages; ++i) {
        // QPainter::begin already opens the first page, so a new one is requested only from the
        // second on.
        if (i > 0 && !device.newPage()) {
            painter.end();
            return Outcome::failed(QStringLiteral("Printing stopped: a new page could not be started."));
        }
        layout_->paint_page(i, painter);
        if (monitor) {
            monitor->yield();
            // Asked after each page including the last, so a late Cancel still ends the run as
            // Cancelled. The printer is aborted before the painter ends, since ending normally
            // would complete the job.
            if (monitor->cancelled()) {
                if (printer) printer->abort();
                painter.end();
                return Outcome::cancelled();
            }
        }
    }
    if (!painter.end()) return Outcome::failed(QStringLiteral("Printing could not be finished."));
    return Outcome::ok(warnings_);
}

Outcome Document::print(QPagedPaintDevice& device, QPrinter* printer, Run_Monitor* monitor) {
    if (!set_up_page(device, printer)) return Outcome::failed(QStringLiteral("The page size of the template cannot be set on the printer."));
    return paint(device, printer, monitor);
}

int Document::page_count(double dpi) {
    // After a painted pass its count is returned whatever dpi is passed. Otherwise the pages are
    // laid out at dpi, and that result is not remembered.
    if (last_page_count_ >= 0) return last_page_count_;
    // A one-dot image is enough here: it serves only as the font metrics device and is never
    // painted on. Its resolution is set in dots per metre, so 600 dpi becomes 23622.
    QImage probe(1, 1, QImage::Format_Mono);
    probe.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    probe.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    const QPageLayout page = wanted_page_layout(template_, QPageSize(QPageSize::Letter));
    return layout_for(*data_, template_.is_label(), probe, page, dpi)->page_count();
}

// Uses a layout of its own and leaves layout_ and the remembered page count alone, but it does
// replace warnings_. The image covers the full sheet: Letter at 100 dpi is 850 by 1100 dots. A
// page out of range returns the sheet blank.
QImage Document::render_page(int page, double dpi) {
    const QPageLayout layout = wanted_page_layout(template_, QPageSize(QPageSize::Letter));
    const QRect full = layout.fullRectPixels(int(dpi));
    QImage image(full.size(), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    auto l = layout_for(*data_, template_.is_label(), image, layout, dpi);
    warnings_ = l->warnings();
    if (page < 0 || page >= l->page_count()) return image;
    QPainter p(&image);
    // Report pages are laid out from the corner of the printable area, so the origin moves in by
    // the margins. Labels measure from the sheet edge.
    if (!template_.is_label()) p.translate(layout.paintRectPixels(int(dpi)).topLeft());
    l->paint_page(page, p);
    return image;
}

Outcome render_pdf(const QString& template_path, const QString& db_path, const QString& pdf_path, Run_Monitor* monitor) {
    try {
        const Template t = load_template(template_path);
        // Prepared before the output is opened, so a bad template or query leaves an existing PDF
        // untouched.
        auto doc = Document::prepare(t, db_path, monitor);
        QSaveFile out(pdf_path);
        if (!out.open(QIODevice::WriteOnly))
            return Outcome::failed(QStringLiteral("The file \"%1\" could not be written: %2").arg(pdf_path, out.errorString()));
        Outcome o;
        {
            // The writer gets its own scope so that it is finished with the file before commit or
            // cancelWriting is called.
            QPdfWriter writer(&out);
            writer.setResolution(600);
            writer.setCreator(QStringLiteral("Tallybook"));
            writer.setTitle(doc->title());
            o = doc->print(writer, nullptr, monitor);
        }
        if (!o.is_ok()) {
            // Discards the temporary file, so a cancelled or failed run leaves the previous file
            // at pdf_path as it was.
            out.cancelWriting();
            return o;
        }
        if (!out.commit()) return Outcome::failed(QStringLiteral("The file \"%1\" could not be written: %2").arg(pdf_path, out.errorString()));
        return o;
    } catch (const Cancelled&) {
        return Outcome::cancelled();
    } catch (const Error& e) {
        return Outcome::failed(e.text());
    }
}

}  // namespace report
