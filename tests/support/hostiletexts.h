#pragma once
// Texts that break careless code, typed into the program's fields by key:
// what an edit holds after typing each one, and whether the program must
// say something about it (a refused character, a text cut to its column).
#include "platform/ui/messagebox.h"
#include <QString>
#include <QTest>
#include <QWidget>
#include <vector>

namespace testing_support {

struct HostileText {
    const char* name;
    QString typed;
    // What an edit holds after the typing: control characters are never
    // taken, and characters the tables cannot hold are refused.
    QString kept;
    // The program refuses part of it with a message.
    bool refused = false;
};

inline const std::vector<HostileText>& hostileTexts()
{
    static const std::vector<HostileText> texts = [] {
        const QString nul = QStringLiteral("A") + QChar(0) + QStringLiteral("B");
        const QString emoji = QStringLiteral("Caf\u00e9 \U0001F600!");
        QString tenThousand;
        for (int i = 0; tenThousand.size() < 10000; ++i)
            tenThousand += QStringLiteral("%1 ").arg(i % 10, 4, 10, QLatin1Char('0'));
        tenThousand.truncate(10000);
        return std::vector<HostileText>{
            {"quotes", QStringLiteral("O'Neil \"Z\u00e9\" `x`"), QStringLiteral("O'Neil \"Z\u00e9\" `x`")},
            {"backslashes", QStringLiteral("C:\\tmp\\ \\' \\\\"), QStringLiteral("C:\\tmp\\ \\' \\\\")},
            {"like wildcards", QStringLiteral("100% _a_ %_"), QStringLiteral("100% _a_ %_")},
            {"statement", QStringLiteral("x'; drop table usuario; -- "), QStringLiteral("x'; drop table usuario; -- ")},
            {"nul byte", nul, QStringLiteral("AB")},
            {"windows-1252", QStringLiteral("\u20ac \u201cS\u00e3o\u201d \u2013 \u0152\u2122"),
             QStringLiteral("\u20ac \u201cS\u00e3o\u201d \u2013 \u0152\u2122")},
            {"4-byte utf-8", emoji, QStringLiteral("Caf\u00e9 !"), true},
            {"not latin1", QStringLiteral("\u0141\u00f3d\u017a \u0416"), QStringLiteral("\u00f3d "), true},
            {"10000 characters", tenThousand, tenThousand},
        };
    }();
    return texts;
}

// Types a text by keys, one key a character (a character outside the
// basic plane is one key, as an input method sends it). A long text goes
// in as one key, as a paste or an input method hands it over: what counts
// is what the field keeps of it, and an edit lays its whole text out again
// at every key, so that each further piece costs as much as all before it.
inline void typeByKeys(QWidget* target, const QString& text)
{
    if (text.size() > 1000) {
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
        return;
    }
    for (int i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size();
        const QString one = text.mid(i, pair ? 2 : 1);
        const char ascii = one.size() == 1 && one.at(0).unicode() < 0x80 ? char(one.at(0).unicode()) : 0;
        if (ascii)
            QTest::keyClick(target, ascii);
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, one, Qt::NoModifier);
        i += pair ? 1 : 0;
    }
}

// The texts of the message boxes shown since the script was last cleared.
inline QStringList shownMessages()
{
    QStringList out;
    for (const ui::ShownMessageBox& b : ui::MessageBoxScript::shown())
        out << b.text;
    return out;
}

} // namespace testing_support
