#include "fiscal/api/couponstop.h"
#include "fiscal/api/session.h"

using namespace Qt::StringLiterals;

namespace fiscal {

namespace {

QString withoutEnd(QString text)
{
    text = text.trimmed();
    while (text.endsWith(u'!') || text.endsWith(u'.'))
        text.chop(1);
    return text.trimmed();
}

// The words of a status answer ("ACK=6 ST1=128 ... (fim de papel, ...)"),
// else the answer as it stands.
QString answerWords(const QString& answer)
{
    const qsizetype open = answer.indexOf(u" ("_s);
    if (answer.startsWith(u"ACK="_s) && open > 0 && answer.endsWith(u')'))
        return answer.mid(open + 2).chopped(1);
    return answer;
}

} // namespace

QString dayReducedText(const QString& day)
{
    return u"a Impressora Fiscal já fez a Redução Z de "_s + day + u": ela não emite mais Cupom Fiscal neste dia"_s;
}

QString couponStopText(const CouponStop& stop)
{
    // Whatever it answered, a reduced printer takes no coupon that day.
    if (!stop.reduced.isEmpty()) {
        QString again = stop.again;
        if (!again.isEmpty())
            again[0] = again[0].toUpper();
        return withSentence(withoutEnd(stop.stopped) + u": "_s + dayReducedText(stop.reduced) + u". "_s + again
                                + u" no dia seguinte !!!"_s,
                            stop.card);
    }
    const QString answer = answerWords(stop.answer.trimmed());
    QString next;
    if (answer.contains(u"papel"_s, Qt::CaseInsensitive))
        next = u"a impressora está sem papel ("_s + withoutEnd(answer) + u"): ponha papel e "_s + stop.again + u" de novo"_s;
    else if (answer.isEmpty())
        next = u"confira se a Impressora Fiscal está ligada, com papel e com a tampa fechada, e "_s + stop.again + u" de novo"_s;
    else
        next = u"a impressora respondeu ["_s + withoutEnd(answer) + u"]: resolva o que ela diz e "_s + stop.again + u" de novo"_s;
    return withSentence(withoutEnd(stop.stopped) + u": "_s + next + u" !!!"_s, stop.card);
}

QString refusalAnswerOf(const FiscalDriver& driver, QStringList said, const QString& nicknamePrefix)
{
    if (const QString recorded = driver.refusalAnswer(); !recorded.isEmpty())
        return recorded;
    for (QString& t : said)
        if (!nicknamePrefix.isEmpty() && t.startsWith(nicknamePrefix))
            t = t.mid(nicknamePrefix.size());
    return said.join(u" "_s);
}

QString withSentence(const QString& text, const QString& sentence)
{
    if (sentence.trimmed().isEmpty())
        return text;
    QString s = withoutEnd(sentence);
    s[0] = s[0].toUpper();
    return withoutEnd(text) + u". "_s + s + u" !!!"_s;
}

} // namespace fiscal
