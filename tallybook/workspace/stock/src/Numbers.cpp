#include "stock/Numbers.h"

#include "db/NumberText.h"
#include "forms/Convert.h"

namespace tb {

bool Is_Blank(std::string_view text) { return db::isBlank(text); }

std::optional<double> Number_From_Text(std::string_view text) { return db::parseDouble(text); }

std::optional<std::int64_t> Whole_Number_From_Text(const QString& text, std::int64_t min, std::int64_t max) {
    return db::parseWholeNumber(forms::toStd(text), min, max);
}

}  // namespace tb
