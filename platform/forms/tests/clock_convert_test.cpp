// The injected clock and host name, and the Qt <-> database conversions.
#include <gtest/gtest.h>

#include "forms/Clock.h"
#include "forms/Convert.h"

// The 750 ms in the pinned time must vanish as they do from the real clock, so callers can compare
// times by whole seconds.
TEST(Clock, IsWholeSecondsAndCanBePinned) {
    EXPECT_EQ(forms::now().time().msec(), 0);
    QDateTime fixed(QDate(2007, 2, 3), QTime(14, 5, 9, 750));
    {
        forms::ScopedClock pin(fixed);
        EXPECT_EQ(forms::now(), QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)));
        pin.set(QDateTime(QDate(2008, 1, 1), QTime(0, 0, 1)));
        EXPECT_EQ(forms::now().date().year(), 2008);
    }
    // Any year after 2020 tells the real clock from the pinned 2007 and 2008.
    EXPECT_GT(forms::now().date().year(), 2020);
}

TEST(HostName, ComesFromTheSystemUnlessPinned) {
    std::optional<QString> real = forms::hostName();
    ASSERT_TRUE(real.has_value());
    EXPECT_FALSE(real->isEmpty());
    {
        forms::ScopedHostName pin(QString("SHOP1"));
        EXPECT_EQ(forms::hostName(), QString("SHOP1"));
        {
            // A pin without a value plays a failed lookup. Ending it must bring back the outer
            // pin, not the real name.
            forms::ScopedHostName fails(std::nullopt);
            EXPECT_EQ(forms::hostName(), std::nullopt);
        }
        EXPECT_EQ(forms::hostName(), QString("SHOP1"));
    }
    EXPECT_EQ(forms::hostName(), real);
}

TEST(Convert, TextIsUtf8BothWays) {
    const QString text = QString::fromUtf8("Größe 12\" – 5€ 'x' -%_");
    EXPECT_EQ(forms::toStd(text), std::string("Größe 12\" – 5€ 'x' -%_"));
    EXPECT_EQ(forms::toQString(forms::toStd(text)), text);
    // The view has an explicit length of 3, so the zero byte in the middle must survive instead of
    // ending the text.
    EXPECT_EQ(forms::toQString(std::string_view("a\0b", 3)).size(), 3);
    EXPECT_EQ(forms::toStd(QString()), "");
}

TEST(Convert, DateTimesKeepTheSecondAndCutMilliseconds) {
    QDateTime t(QDate(2007, 2, 3), QTime(14, 5, 9, 999));
    db::DateTime d = forms::toDb(t);
    // 999 ms are cut, not rounded: the second stays 9.
    EXPECT_EQ(d, (db::DateTime{2007, 2, 3, 14, 5, 9}));
    EXPECT_EQ(forms::toQt(d), QDateTime(QDate(2007, 2, 3), QTime(14, 5, 9)));
    EXPECT_FALSE(forms::toDb(QDateTime()).valid());
    // 30 February does not exist, so the result must be invalid and not roll over into March.
    EXPECT_FALSE(forms::toQt(db::DateTime{2007, 2, 30, 0, 0, 0}).isValid());
}
