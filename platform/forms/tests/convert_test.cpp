// The Qt <-> database conversions.
#include <gtest/gtest.h>

#include "forms/Convert.h"

TEST(Convert, TextIsUtf8BothWays) {
    const QString text = QString::fromUtf8("Größe 12\" – 5€ 'x' -%_");
    EXPECT_EQ(forms::toStd(text), std::string("Größe 12\" – 5€ 'x' -%_"));
    EXPECT_EQ(forms::toQString(forms::toStd(text)), text);
    // The explicit length carries the zero byte along; a conversion that stopped there would give
    // size 1.
    EXPECT_EQ(forms::toQString(std::string_view("a\0b", 3)).size(), 3);
    EXPECT_EQ(forms::toStd(QString()), "");
}

TEST(Convert, DateTimesKeepTheSecondAndCutMilliseconds) {
    // With 999 ms, rounding would give second 10 and cutting gives 9.
    QDateTime t(QDate(2007, 2, 3), QTime(14, 5, 9, 999));
    db::DateTime d = forms::toDb(t);
    EXPECT_EQ(d, (db::DateTime{2007, 2, 3, 14, 5, 9}));
    EXPECT_EQ(forms::toQt(d), QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)));
    EXPECT_FALSE(forms::toDb(QDateTime()).valid());
    // 30 February must become an invalid value, not roll over into March.
    EXPECT_FALSE(forms::toQt(db::DateTime{2007, 2, 30, 0, 0, 0}).isValid());
}
