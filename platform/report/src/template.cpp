/*
 * Reads a text template into a Template. split() cuts the text into sections and entries, and the
 * first section decides whether report() or label() builds the definition from them. Both work
 * alike: check_order() settles the sequence of sections, keys() refuses keys that are unknown,
 * duplicate or missing, and small readers convert and check one value each. Bad input raises an
 * Error, through fail() where a line is known, so a half-read template is not returned.
 * load_template() fetches the bytes and parse_template() turns binary content away before parsing
 * starts.
 */
#include "report/template.h"

#include "report/error.h"

#include "db/NumberText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cmath>
#include <optional>
#include <map>
#include <set>

namespace report {

namespace {

// One logical line of a section. Quotes are still in the value, because unquote() runs only when
// the value is read.
struct Entry {
    QString key;   // lower case; empty for a row
    QString value;  // raw, joined with continuations
    int line = 0;
};

struct Section {
    QString name;  // lower case
    int line = 0;
    std::vector<Entry> entries;
};

// Holds nothing but the path, for messages. The methods are const and pass the state of a parse
// through arguments and results.
class Parser {
public:
    explicit Parser(QString path) : path_(std::move(path)) {}

    // Being noreturn, it lets readers such as yes_no() and align() end in a call to it without
    // returning a value.
    [[noreturn]] void fail(int line, const QString& message) const { throw Error(at_line(path_, line, message)); }

    std::vector<Section> split(const QString& text) const {
        std::vector<Section> sections;
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            const int number = int(i + 1);
            // Splitting at the line feed leaves the carriage return of Windows line ends behind.
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.trimmed().isEmpty()) continue;
            // Blank lines are gone by now, so line[0] exists. This character alone decides what
            // the line is; an indented "#" is therefore not a comment but continued text.
            const QChar first = line[0];
            if (first == u'#' || first == u';') continue;
            if (first == u' ' || first == u'\t') {
                if (sections.empty() || sections.back().entries.empty())
                    fail(number, QStringLiteral("a continued line needs a line before it"));
                QString& v = sections.back().entries.back().value;
                // Parts are joined with one space: "query = SELECT a" followed by an indented
                // "FROM t" gives "SELECT a FROM t". Blank and comment lines in between do not end
                // the value.
                v = v.isEmpty() ? line.trimmed() : v + u' ' + line.trimmed();
                continue;
            }
            if (first == u'[') {
                const QString t = line.trimmed();
                // The bracket must close the line, so text after it, even a comment, is refused.
                // Spaces and case inside do not matter: "[ Data ]" is "data".
                if (!t.endsWith(u']')) fail(number, QStringLiteral("bad section line \"%1\"").arg(t));
                Section s;
                s.name = t.mid(1, t.size() - 2).trimmed().toLower();
                s.line = number;
                sections.push_back(s);
                continue;
            }
            if (sections.empty())
                fail(number, QStringLiteral("\"%1\" stands before the first section").arg(line.trimmed()));
            Entry e;
            e.line = number;
            const QString& sec = sections.back().name;
            // Rows of these two sections have no key; the whole line is the value, and an "=" in
            // it is plain text.
            if (sec == u"columns" || sec == u"summary") {
                e.value = line.trimmed();
            } else {
                // Only the first "=" separates, so a query may hold more of them, as in "query =
                // SELECT a FROM t WHERE b = 1".
                const qsizetype eq = line.indexOf(u'=');
                if (eq < 0) fail(number, QStringLiteral("expected \"key = value\", found \"%1\"").arg(line.trimmed()));
                e.key = line.left(eq).trimmed().toLower();
                e.value = line.mid(eq + 1).trimmed();
                if (e.key.isEmpty()) fail(number, QStringLiteral("a value without a key"));
            }
            sections.back().entries.push_back(e);
        }
        return sections;
    }

    // Text without an opening quote is returned trimmed. Quotes keep outer spaces, and a doubled
    // quote inside stands for one: "a ""b""" becomes a "b".
    QString unquote(const QString& raw, int line) const {
        const QString v = raw.trimmed();
        if (!v.startsWith(u'"')) return v;
        // The size check keeps a single quote character from counting as both the opening and the
        // closing one.
        if (v.size() < 2 || !v.endsWith(u'"')) fail(line, QStringLiteral("unclosed quote in %1").arg(v));
        const QString inner = v.mid(1, v.size() - 2);
        QString out;
        for (qsizetype i = 0; i < inner.size(); ++i) {
            if (inner[i] == u'"') {
                if (i + 1 < inner.size() && inner[i + 1] == u'"') {
                    out += u'"';
                    ++i;
                    continue;
                }
                // Catches values such as "a" and "b", which start and end with a quote but are not
                // one quoted text.
                fail(line, QStringLiteral("a lone quote in %1 (write \"\" for one)").arg(v));
            }
            out += inner[i];
        }
        return out;
    }

    // Refuses text that is no number, infinities and NaN as well as values below the limit. With
    // min 0, min_inclusive decides about zero itself: it passes as a margin but not as a column
    // width.
    double number(const QString& text, int line, const char* what, double min, bool min_inclusive) const {
        const std::optional<double> n = db::parseDouble(text.toStdString());
        // The 0 is only a filler for text that did not parse; the test of `n` below refuses that
        // case whatever v holds.
        const double v = n.value_or(0);
        if (!n || !std::isfinite(v) || (min_inclusive ? v < min : v <= min))
            fail(line, QStringLiteral("bad %1 \"%2\"").arg(QLatin1String(what), text.trimmed()));
        return v;
    }

    // Accepts 1 to 1000 without a fraction, so the cast to int loses nothing: "3" passes, "2.5"
    // and "0" do not.
    int whole(const QString& text, int line, const char* what) const {
        const double v = number(text, line, what, 1, true);
        if (v != std::floor(v) || v > 1000) fail(line, QStringLiteral("bad %1 \"%2\"").arg(QLatin1String(what), text.trimmed()));
        return int(v);
    }

    // "W x H" with an optional "mm" unit (required when `mm`).
    QSizeF pair(const QString& text, int line, const char* what, bool mm, bool positive) const {
        QString t = text.trimmed();
        if (mm) {
            if (!t.endsWith(u"mm", Qt::CaseInsensitive)) fail(line, QStringLiteral("bad %1 \"%2\" (write W x H mm)").arg(QLatin1String(what), t));
            t.chop(2);
        }
        // Empty parts are kept so that a stray separator is noticed: "50 x 30 x" counts as three
        // parts and is refused.
        const QStringList parts = t.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
        if (parts.size() != 2) fail(line, QStringLiteral("bad %1 \"%2\"").arg(QLatin1String(what), text.trimmed()));
        // `positive` shuts out zero. Page and label sizes need that, while an origin of 0 x 0 mm
        // is valid.
        return {number(parts[0], line, what, 0, !positive), number(parts[1], line, what, 0, !positive)};
    }

    // Runs of spaces count as one separator, and negative numbers are refused. Empty text gives an
    // empty list, so callers must check the count.
    std::vector<double> numbers(const QString& text, int line, const char* what) const {
        std::vector<double> out;
        for (const QString& p : text.split(u' ', Qt::SkipEmptyParts)) out.push_back(number(p, line, what, 0, true));
        return out;
    }

    // Position may be zero but the size may not: "0 3 40 12" is a box 40 wide and 12 high at x 0,
    // y 3.
    Box_Mm box(const QString& text, int line) const {
        const auto v = numbers(text, line, "box_mm");
        if (v.size() != 4 || v[2] <= 0 || v[3] <= 0) fail(line, QStringLiteral("bad box_mm \"%1\" (write x y w h)").arg(text));
        return {v[0], v[1], v[2], v[3]};
    }

    bool yes_no(const QString& text, int line, const char* what) const {
        const QString t = text.toLower();
        if (t == u"yes" || t == u"true" || t == u"1") return true;
        if (t == u"no" || t == u"false" || t == u"0") return false;
        fail(line, QStringLiteral("bad %1 \"%2\" (write yes or no)").arg(QLatin1String(what), text));
    }

    // Empty text means left, so a column row can leave this field blank and still fill in later
    // ones.
    Align align(const QString& text, int line) const {
        const QString t = text.trimmed().toLower();
        if (t == u"left" || t.isEmpty()) return Align::Left;
        if (t == u"right") return Align::Right;
        if (t == u"center" || t == u"centre") return Align::Center;
        fail(line, QStringLiteral("bad align \"%1\"").arg(text.trimmed()));
    }

    // A blank field gives a default Format and never reaches parse_format().
    Format format(const QString& text, int line) const {
        Format f;
        if (text.trimmed().isEmpty()) return f;
        if (!parse_format(text, f)) fail(line, QStringLiteral("bad format \"%1\"").arg(text.trimmed()));
        return f;
    }

    Text_Template text_template(const QString& text, int line) const {
        Text_Template t;
        QString error;
        if (!parse_text_template(text, line, t, error)) fail(line, error);
        return t;
    }

    // The last word is the size if it reads as a number: "Courier New 10" gives family "Courier
    // New" at 10 pt. Without a number the default size of Font_Def stays.
    Font_Def font(const QString& text, int line) const {
        Font_Def f;
        QStringList words = text.split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty()) fail(line, QStringLiteral("bad font \"%1\"").arg(text));
        if (const std::optional<double> size = db::parseDouble(words.last().toStdString())) {
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too. The word count rejects a size that has no family before it.
            if (!(*size >= 3 && *size <= 200) || words.size() < 2) fail(line, QStringLiteral("bad font \"%1\"").arg(text));
            f.size = *size;
            words.removeLast();
        }
        f.family = words.join(u' ');
        return f;
    }

    // Works on a copy of the style passed in and replaces only what the keys set. The decimal mark
    // needs exactly one character, while the group mark may be empty.
    Number_Style style(std::map<QString, Entry>& keys, Number_Style s) const {
        if (auto it = keys.find(QStringLiteral("decimal")); it != keys.end()) {
            s.decimal = unquote(it->second.value, it->second.line);
            if (s.decimal.size() != 1) fail(it->second.line, QStringLiteral("bad decimal \"%1\" (one character)").arg(s.decimal));
        }
        if (auto it = keys.find(QStringLiteral("group")); it != keys.end()) {
            s.group = unquote(it->second.value, it->second.line);
            if (s.group.size() > 1) fail(it->second.line, QStringLiteral("bad group \"%1\" (one character or empty)").arg(s.group));
        }
        return s;
    }

    // Collects a key section, refusing unknown and duplicate keys.
    std::map<QString, Entry> keys(const Section& s, std::initializer_list<const char*> allowed,
                                  std::initializer_list<const char*> required = {}) const {
        std::set<QString> ok;
        for (const char* a : allowed) ok.insert(QLatin1String(a));
        std::map<QString, Entry> out;
        for (const Entry& e : s.entries) {
            if (!ok.count(e.key)) fail(e.line, QStringLiteral("unknown key \"%1\" in [%2]").arg(e.key, s.name));
            if (out.count(e.key)) fail(e.line, QStringLiteral("duplicate key \"%1\" in [%2]").arg(e.key, s.name));
            out[e.key] = e;
        }
        // Comes after the entries, so an unknown key is reported before a missing one. A missing
        // key has no line of its own and is reported at the section's line.
        for (const char* r : required)
            if (!out.count(QLatin1String(r)))
                fail(s.line, QStringLiteral("missing key \"%1\" in [%2]").arg(QLatin1String(r), s.name));
        return out;
    }

    // The result does not tell an absent key from one set to empty text when the fallback is
    // empty; callers that care ask k.count() first.
    QString value(const std::map<QString, Entry>& k, const char* key, const QString& fallback = {}) const {
        auto it = k.find(QLatin1String(key));
        return it == k.end() ? fallback : unquote(it->second.value, it->second.line);
    }
    // The fallback, usually the section's line, gives an error a place in the file even when the
    // key was left out.
    int line_of(const std::map<QString, Entry>& k, const char* key, int fallback) const {
        auto it = k.find(QLatin1String(key));
        return it == k.end() ? fallback : it->second.line;
    }

    // Checks the order of the sections: `order` lists the names by rank;
    // names in `repeatable` may appear more than once in a row.
    void check_order(const std::vector<Section>& sections, const QStringList& order, const QStringList& repeatable) const {
        int last = -1;
        std::set<QString> seen;
        for (const Section& s : sections) {
            const int rank = int(order.indexOf(s.name));
            if (rank < 0) fail(s.line, QStringLiteral("unknown section [%1]").arg(s.name));
            if (seen.count(s.name) && !repeatable.contains(s.name))
                fail(s.line, QStringLiteral("duplicate section [%1]").arg(s.name));
            // Ranks may skip but not fall: report, data, columns pass as 0, 1, 5, while summary
            // (6) before columns (5) is refused.
            if (rank < last) fail(s.line, QStringLiteral("section [%1] out of order").arg(s.name));
            if (seen.count(s.name) && rank != last) fail(s.line, QStringLiteral("section [%1] out of order").arg(s.name));
            seen.insert(s.name);
            last = rank;
        }
    }

    // at() needs the key to be present, so callers must list "format" as required in their keys()
    // call first.
    void check_format(const std::map<QString, Entry>& k) const {
        const Entry& e = k.at(QStringLiteral("format"));
        if (unquote(e.value, e.line) != u"1") fail(e.line, QStringLiteral("unsupported format \"%1\" (this program reads format 1)").arg(e.value));
    }

    // Serves both kinds of template. A report must give a query; a label may leave it out, and the
    // empty d.query then tells label() to keep its own.
    Data_Def data(const Section& s, bool query_required) const {
        auto k = keys(s, {"query", "money"}, query_required ? std::initializer_list<const char*>{"query"} : std::initializer_list<const char*>{});
        Data_Def d;
        d.query = value(k, "query");
        d.line = line_of(k, "query", s.line);
        for (const QString& m : value(k, "money").split(u',', Qt::SkipEmptyParts)) d.money << m.trimmed();
        // A query key that is present but empty is an error even where the key is optional.
        if (k.count(QStringLiteral("query")) && d.query.isEmpty()) fail(d.line, QStringLiteral("empty query"));
        return d;
    }

    Report_Def report(const std::vector<Section>& sections) const {
        check_order(sections, {"report", "data", "scalar", "page_header", "page_footer", "columns", "summary"}, {"scalar"});
        Report_Def r;
        r.header.left = text_template(QStringLiteral("{title}"), 0);
        r.header.right = text_template(QStringLiteral("Printed {now|date:yyyy-MM-dd HH:mm}"), 0);
        r.footer.center = text_template(QStringLiteral("Page {page} of {pages}"), 0);
        bool have_data = false, have_columns = false;
        for (const Section& s : sections) {
            if (s.name == u"report") {
                auto k = keys(s, {"format", "title", "page", "orientation", "margins_mm", "font", "decimal", "group", "empty_text"}, {"format"});
                check_format(k);
                r.title = value(k, "title");
                const QString page = value(k, "page", QStringLiteral("printer"));
                const int pl = line_of(k, "page", s.line);
                const QString pagel = page.toLower();
                // Also the case when the key is absent; wanted_page_layout() then takes the size
                // the device offers.
                if (pagel == u"printer") r.page.printer = true;
                else if (pagel == u"letter") r.page.size = QPageSize(QPageSize::Letter);
                else if (pagel == u"a4") r.page.size = QPageSize(QPageSize::A4);
                else if (pagel == u"legal") r.page.size = QPageSize(QPageSize::Legal);
                else {
                    const QSizeF mm = pair(page, pl, "page", true, true);
                    // ExactMatch keeps the written size; a looser match could swap it for a
                    // standard size that is merely close.
                    r.page.size = QPageSize(mm, QPageSize::Millimeter, page, QPageSize::ExactMatch);
                }
                const QString o = value(k, "orientation", QStringLiteral("portrait")).toLower();
                if (o == u"landscape") r.orientation = QPageLayout::Landscape;
                else if (o != u"portrait") fail(line_of(k, "orientation", s.line), QStringLiteral("bad orientation \"%1\"").arg(o));
                if (k.count(QStringLiteral("margins_mm"))) {
                    const int ml = line_of(k, "margins_mm", s.line);
                    const auto m = numbers(value(k, "margins_mm"), ml, "margins_mm");
                    // One number serves all sides. Four are stored as written, in the order top,
                    // right, bottom, left that wanted_page_layout() relies on.
                    if (m.size() == 1) std::fill(std::begin(r.margins_mm), std::end(r.margins_mm), m[0]);
                    else if (m.size() == 4) std::copy(m.begin(), m.end(), r.margins_mm);
                    else fail(ml, QStringLiteral("bad margins_mm \"%1\" (one or four numbers)").arg(value(k, "margins_mm")));
                }
                if (k.count(QStringLiteral("font"))) r.font = font(value(k, "font"), line_of(k, "font", s.line));
                r.style = style(k, r.style);
                // The preset text is the fallback, so leaving the key out keeps it, while an empty
                // value clears it.
                r.empty_text = value(k, "empty_text", r.empty_text);
            } else if (s.name == u"data") {
                r.data = data(s, true);
                have_data = true;
            } else if (s.name == u"scalar") {
                auto k = keys(s, {"name", "query", "default"}, {"name", "query"});
                Scalar_Def sc;
                sc.name = value(k, "name");
                sc.query = value(k, "query");
                sc.line = line_of(k, "query", s.line);
                sc.default_value = value(k, "default");
                Text_Template probe;
                QString err;
                // The name is tried out as a placeholder: "{name}" must parse into exactly one
                // piece without an argument. A name that fails this could not be used in a header,
                // footer or summary text.
                if (!parse_text_template(QStringLiteral("{%1}").arg(sc.name), 0, probe, err) || probe.pieces.size() != 1 ||
                    !probe.pieces[0].argument.isEmpty())
                    fail(line_of(k, "name", s.line), QStringLiteral("bad scalar name \"%1\"").arg(sc.name));
                // Names that differ only in case count as duplicates.
                for (const Scalar_Def& other : r.scalars)
                    if (other.name.compare(sc.name, Qt::CaseInsensitive) == 0)
                        fail(line_of(k, "name", s.line), QStringLiteral("duplicate scalar name \"%1\"").arg(sc.name));
                r.scalars.push_back(sc);
            } else if (s.name == u"page_header" || s.name == u"page_footer") {
                auto k = keys(s, {"left", "center", "right"});
                Band_Def b;
                b.left = text_template(value(k, "left"), line_of(k, "left", s.line));
                b.center = text_template(value(k, "center"), line_of(k, "center", s.line));
                b.right = text_template(value(k, "right"), line_of(k, "right", s.line));
                (s.name == u"page_header" ? r.header : r.footer) = b;
            } else if (s.name == u"columns") {
                for (const Entry& e : s.entries) {
                    // The row is cut at each "|" before quotes are looked at, so a heading cannot
                    // contain that character, not even in quotes.
                    const QStringList f = e.value.split(u'|');
                    // Field, heading and width are required; the other four may be dropped from
                    // the end. "Name | Customer | 3" is a full column, and the rest keeps the
                    // presets of Column_Def.
                    if (f.size() < 3 || f.size() > 7)
                        fail(e.line, QStringLiteral("a column is field | heading | width | align | format | total | fit, found \"%1\"").arg(e.value));
                    Column_Def c;
                    c.line = e.line;
                    c.field = f[0].trimmed();
                    if (c.field.isEmpty()) fail(e.line, QStringLiteral("a column without a field"));
                    c.heading = unquote(f[1], e.line);
                    // Must be above zero, because the report layout divides by the sum of the
                    // widths.
                    c.width = number(f[2], e.line, "width", 0, false);
                    if (f.size() > 3) c.align = align(f[3], e.line);
                    if (f.size() > 4) c.format = format(f[4], e.line);
                    if (f.size() > 5) {
                        const QString t = f[5].trimmed().toLower();
                        if (t == u"sum") c.total = Column_Def::Total::Sum;
                        else if (t == u"count") c.total = Column_Def::Total::Count;
                        else if (t != u"none" && !t.isEmpty()) fail(e.line, QStringLiteral("bad total \"%1\" (none, sum or count)").arg(f[5].trimmed()));
                    }
                    if (f.size() > 6) {
                        const QString fit = f[6].trimmed().toLower();
                        if (fit == u"shrink") c.shrink = true;
                        else if (fit != u"elide" && !fit.isEmpty()) fail(e.line, QStringLiteral("bad fit \"%1\" (elide or shrink)").arg(f[6].trimmed()));
                    }
                    r.columns.push_back(c);
                }
                // A [columns] section without rows counts as missing in the check after the loop.
                have_columns = !r.columns.empty();
            } else if (s.name == u"summary") {
                for (const Entry& e : s.entries) r.summary.push_back(text_template(unquote(e.value, e.line), e.line));
            }
        }
        // front() is valid because parse() has refused an empty list. A missing section has no
        // line, so the first section's line is reported.
        if (!have_data) fail(sections.front().line, QStringLiteral("missing section [data]"));
        if (!have_columns) fail(sections.front().line, QStringLiteral("missing section [columns] (at least one column)"));
        return r;
    }

    Label_Def label(const std::vector<Section>& sections) const {
        check_order(sections, {"label", "data", "barcode", "text"}, {"text"});
        Label_Def l;
        // Defaults go in before the loop: a label template without [data], or with a [data] that
        // sets only money, still has a query and a line to report errors at.
        l.font.size = 8;
        l.data.query = QStringLiteral("SELECT * FROM Barcode_Data ORDER BY Barcode_ID");
        l.data.line = sections.front().line;
        for (const Section& s : sections) {
            if (s.name == u"label") {
                auto k = keys(s, {"format", "font", "decimal", "group", "outline", "page", "sheet", "grid", "label", "pitch", "origin"}, {"format"});
                check_format(k);
                if (k.count(QStringLiteral("font"))) l.font = font(value(k, "font"), line_of(k, "font", s.line));
                l.style = style(k, l.style);
                if (k.count(QStringLiteral("outline"))) l.outline = yes_no(value(k, "outline"), line_of(k, "outline", s.line), "outline");
                const bool roll = k.count(QStringLiteral("page"));
                const bool sheet = k.count(QStringLiteral("sheet"));
                // Equal flags mean that both keys are present or neither is; exactly one is
                // allowed.
                if (roll == sheet) fail(s.line, QStringLiteral("a label template needs either \"page\" (a roll) or \"sheet\""));
                if (roll) {
                    // Sheet keys on a roll are refused and not ignored, so a template that mixes
                    // the two kinds is noticed.
                    for (const char* extra : {"grid", "label", "pitch", "origin"})
                        if (k.count(QLatin1String(extra)))
                            fail(line_of(k, extra, s.line), QStringLiteral("key \"%1\" belongs to a sheet, not a roll").arg(QLatin1String(extra)));
                    l.label_mm = pair(value(k, "page"), line_of(k, "page", s.line), "page", true, true);
                } else {
                    // These depend on "sheet" being present, so they cannot stand in the required
                    // list given to keys() above.
                    for (const char* need : {"grid", "label", "pitch", "origin"})
                        if (!k.count(QLatin1String(need))) fail(s.line, QStringLiteral("missing key \"%1\" in [label]").arg(QLatin1String(need)));
                    l.sheet = true;
                    const QString sh = value(k, "sheet").toLower();
                    if (sh == u"letter") l.sheet_size = QPageSize(QPageSize::Letter);
                    else if (sh == u"a4") l.sheet_size = QPageSize(QPageSize::A4);
                    else fail(line_of(k, "sheet", s.line), QStringLiteral("bad sheet \"%1\" (Letter or A4)").arg(value(k, "sheet")));
                    const int gl = line_of(k, "grid", s.line);
                    const QStringList g = value(k, "grid").split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
                    if (g.size() != 2) fail(gl, QStringLiteral("bad grid \"%1\" (write C x R)").arg(value(k, "grid")));
                    // Columns come first: "3 x 8" is 3 labels across and 8 down.
                    l.columns = whole(g[0], gl, "grid");
                    l.rows = whole(g[1], gl, "grid");
                    l.label_mm = pair(value(k, "label"), line_of(k, "label", s.line), "label", true, true);
                    l.pitch_mm = pair(value(k, "pitch"), line_of(k, "pitch", s.line), "pitch", true, false);
                    l.origin_mm = pair(value(k, "origin"), line_of(k, "origin", s.line), "origin", true, false);
                }
            } else if (s.name == u"data") {
                const Data_Def d = data(s, false);
                // Query and line change together, so that a database error points at the query
                // that really ran. The money list is taken over either way.
                if (!d.query.isEmpty()) {
                    l.data.query = d.query;
                    l.data.line = d.line;
                }
                l.data.money = d.money;
            } else if (s.name == u"barcode") {
                auto k = keys(s, {"field", "symbology", "box_mm", "module_mm", "min_module_mm", "hrt", "hrt_size"}, {"box_mm"});
                Barcode_Def b;
                b.line = s.line;
                b.field = value(k, "field", b.field);
                const QString sym = value(k, "symbology", QStringLiteral("code128")).toLower();
                if (sym != u"code128") fail(line_of(k, "symbology", s.line), QStringLiteral("bad symbology \"%1\" (only code128)").arg(sym));
                b.box = box(value(k, "box_mm"), line_of(k, "box_mm", s.line));
                if (k.count(QStringLiteral("module_mm"))) b.module_mm = number(value(k, "module_mm"), line_of(k, "module_mm", s.line), "module_mm", 0, false);
                if (k.count(QStringLiteral("min_module_mm")))
                    b.min_module_mm = number(value(k, "min_module_mm"), line_of(k, "min_module_mm", s.line), "min_module_mm", 0, false);
                // Compared after both keys are read, so a template that sets only one of them is
                // checked against the preset of the other.
                if (b.min_module_mm > b.module_mm) fail(line_of(k, "min_module_mm", s.line), QStringLiteral("min_module_mm is larger than module_mm"));
                const QString hrt = value(k, "hrt", QStringLiteral("below")).toLower();
                // Only "none" changes the flag; "below", written or assumed, leaves the preset of
                // Barcode_Def.
                if (hrt == u"none") b.hrt_below = false;
                else if (hrt != u"below") fail(line_of(k, "hrt", s.line), QStringLiteral("bad hrt \"%1\" (below or none)").arg(hrt));
                if (k.count(QStringLiteral("hrt_size"))) b.hrt_size = number(value(k, "hrt_size"), line_of(k, "hrt_size", s.line), "hrt_size", 0, false);
                l.barcode = b;
            } else if (s.name == u"text") {
                auto k = keys(s, {"value", "box_mm", "size", "bold", "align", "fit"}, {"value", "box_mm"});
                Label_Text_Def t;
                t.value = text_template(value(k, "value"), line_of(k, "value", s.line));
                t.box = box(value(k, "box_mm"), line_of(k, "box_mm", s.line));
                // The label font is final here: parse() has made sure that [label] is the first
                // section, and check_order() that it comes only once. A size key in this section
                // overrides it.
                t.size = l.font.size;
                if (k.count(QStringLiteral("size"))) t.size = number(value(k, "size"), line_of(k, "size", s.line), "size", 0, false);
                if (k.count(QStringLiteral("bold"))) t.bold = yes_no(value(k, "bold"), line_of(k, "bold", s.line), "bold");
                if (k.count(QStringLiteral("align"))) t.align = align(value(k, "align"), line_of(k, "align", s.line));
                const QString fit = value(k, "fit", QStringLiteral("elide")).toLower();
                if (fit == u"shrink") t.shrink = true;
                else if (fit != u"elide") fail(line_of(k, "fit", s.line), QStringLiteral("bad fit \"%1\" (elide or shrink)").arg(fit));
                l.texts.push_back(t);
            }
        }
        return l;
    }

    // The first section alone decides the kind of template. A text with only blank and comment
    // lines has no sections and gets a message without a line number.
    Template parse(const QString& text) const {
        const std::vector<Section> sections = split(text);
        if (sections.empty()) throw Error(QStringLiteral("%1 holds no template: it needs a [report] or [label] section.").arg(path_));
        Template t;
        t.path = path_;
        const Section& first = sections.front();
        if (first.name == u"report") t.def = report(sections);
        else if (first.name == u"label") t.def = label(sections);
        else fail(first.line, QStringLiteral("the first section must be [report] or [label], found [%1]").arg(first.name));
        return t;
    }

private:
    QString path_;
};

// Looks for a fixed eight-byte signature at the start, a zero byte in the first 4096 bytes, and
// bytes that are not valid UTF-8. Plain text saved as UTF-16 counts as binary too, because its
// ASCII characters carry zero bytes.
bool is_binary(const QByteArray& bytes) {
    static const char ole[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    if (bytes.startsWith(QByteArray(ole, 8))) return true;
    if (bytes.left(4096).contains('\0')) return true;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The text itself is not used; decoding has to run before hasError() can report anything.
    const QString decoded = decoder.decode(bytes);
    return decoder.hasError();
}

}  // namespace

Template parse_template(const QByteArray& bytes, const QString& path) {
    if (is_binary(bytes))
        throw Error(QStringLiteral("%1 is a binary file, not a text template; replace it with a text template.").arg(path));
    QByteArray b = bytes;
    // The UTF-8 byte order mark is dropped so that the first line starts with its own first
    // character, which split() judges it by.
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    return Parser(path).parse(QString::fromUtf8(b));
}

// A folder or an empty path is reported as missing; a file that exists but cannot be opened gets
// its own message with the system's reason.
Template load_template(const QString& path) {
    QFile f(path);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Error(QStringLiteral("The report template \"%1\" is missing.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The report template \"%1\" could not be read: %2").arg(path, f.errorString()));
    return parse_template(f.readAll(), path);
}

}  // namespace report
