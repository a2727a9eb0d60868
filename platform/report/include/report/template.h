// Report and label templates: our own strict UTF-8 text format.
//
//   # comment (a whole line starting with '#' or ';')
//   [report]                 first section: [report] or [label]
//   format = 1
//   title  = "Full Inventory Report"
//   [data]
//   query  = SELECT * FROM Inventory
//            ORDER BY Item_Number      (a line starting with a blank continues)
//   [columns]
//   Norvik_Qty | Qty | 14 | right | qty | sum
//
// Section and key names ignore case; values are trimmed, "..." keeps blanks
// ("" inside stands for one "). Every error names the file and line.
#pragma once

#include "report/format.h"
#include "report/placeholder.h"

#include <QByteArray>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>
#include <vector>

namespace report {

enum class Align { Left, Right, Center };

struct Font_Def {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9.0;  // points
};

struct Data_Def {
    QString query;
    int line = 0;
    QStringList money;  // result columns that hold ten-thousandths
};

struct Scalar_Def {
    QString name;
    QString query;
    int line = 0;
    QString default_value;
};

struct Band_Def {  // page header or footer
    Text_Template left, center, right;
};

struct Column_Def {
    QString field;
    QString heading;
    double width = 1;
    Align align = Align::Left;
    Format format;
    enum class Total { None, Sum, Count } total = Total::None;
    bool shrink = false;  // a cell too wide for the column: smaller type (else elided)
    int line = 0;
};

struct Page_Def {
    bool printer = false;  // the device's own paper
    QPageSize size;
};

struct Report_Def {
    QString title;
    Page_Def page;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double margins_mm[4] = {10, 10, 10, 10};  // top right bottom left
    Font_Def font;
    Number_Style style;
    QString empty_text = QStringLiteral("No items.");
    Data_Def data;
    std::vector<Scalar_Def> scalars;
    Band_Def header, footer;
    std::vector<Column_Def> columns;
    std::vector<Text_Template> summary;
};

struct Box_Mm {
    double x = 0, y = 0, w = 0, h = 0;
};

struct Barcode_Def {
    QString field = QStringLiteral("Item_Number");
    Box_Mm box;
    int line = 0;
    double module_mm = 0.25;
    double min_module_mm = 0.19;
    bool hrt_below = true;
    double hrt_size = 6;
};

struct Label_Text_Def {
    Text_Template value;
    Box_Mm box;
    double size = 8;
    bool bold = false;
    Align align = Align::Left;
    bool shrink = false;  // else elide
};

struct Label_Def {
    Font_Def font;
    Number_Style style;
    bool outline = false;
    bool sheet = false;      // else roll: one label per page
    QSizeF label_mm;         // roll: the page size
    QPageSize sheet_size;    // sheet only
    int columns = 1, rows = 1;
    QSizeF pitch_mm, origin_mm;
    Data_Def data;
    std::optional<Barcode_Def> barcode;
    std::vector<Label_Text_Def> texts;
};

struct Template {
    QString path;
    std::variant<Report_Def, Label_Def> def;
    bool is_label() const { return std::holds_alternative<Label_Def>(def); }
    const Report_Def& report() const { return std::get<Report_Def>(def); }
    const Label_Def& label() const { return std::get<Label_Def>(def); }
};

// Parses template text; `path` only names the file in messages. Throws Error.
Template parse_template(const QByteArray& bytes, const QString& path);

// Reads and parses a template file. Throws Error for a missing or unreadable
// file, a binary file ("<path> is a binary file, not a text template; replace
// it with a text template.") and every bad line.
Template load_template(const QString& path);

}  // namespace report
