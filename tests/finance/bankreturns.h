#pragma once
// The return a bank sends for a CNAB 400 remittance the program wrote, laid
// out from the banks' manuals: every title of the remittance comes back
// with the same occurrence, paid on one day with its fee and interest.
// Banco do Brasil keeps positions 1-80 of each detail (its "1" and "7"
// kinds, the account, the agreement and the number) and Bradesco positions
// 21-37 and 71-82; the rest is the return's own.
#include "finance/slips/slipmodel.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace bankreturns {

struct Paid {
    QDate on;
    QString occurrence = QStringLiteral("06");
    qint64 feeCents = 0, interestCents = 0;
};

inline void put(QString& line, int from, const QString& text) { line.replace(from - 1, text.size(), text); }

inline QString cents13(qint64 cents) { return QString::number(cents).rightJustified(13, QLatin1Char('0')); }

inline QString sequence(int n) { return QString::number(n).rightJustified(6, QLatin1Char('0')); }

// Banco do Brasil (CBR641 and CBR643).
inline QStringList bbReturnOf(const QStringList& remittance, const Paid& paid)
{
    QStringList out;
    QString head = remittance.front();
    put(head, 1, QStringLiteral("02RETORNO01COBRANCA"));
    put(head, 95, paid.on.toString(QStringLiteral("ddMMyy")));
    out << head;
    for (int i = 1; i + 1 < remittance.size(); ++i) {
        const QString& sent = remittance.at(i);
        QString d = sent.left(80) + QString(320, QLatin1Char(' '));
        put(d, 107, sent.mid(106, 2));                        // wallet
        put(d, 109, paid.occurrence);
        put(d, 111, paid.on.toString(QStringLiteral("ddMMyy")));  // liquidation
        put(d, 117, sent.mid(110, 10));                       // the shop's number
        put(d, 147, sent.mid(120, 6));                        // due date
        put(d, 153, sent.mid(126, 13));                       // value
        put(d, 166, QStringLiteral("001"));
        put(d, 176, paid.on.toString(QStringLiteral("ddMMyy")));  // credit
        for (int at : {189, 202, 215, 228, 241, 254, 280, 293, 306})
            put(d, at, cents13(0));
        put(d, 189, cents13(paid.feeCents));
        put(d, 267, cents13(paid.interestCents));
        put(d, 395, sequence(i + 1));
        out << d;
    }
    QString trailer(400, QLatin1Char(' '));
    put(trailer, 1, QStringLiteral("9201001"));
    put(trailer, 395, sequence(int(out.size()) + 1));
    out << trailer;
    return out;
}

// Banco do Brasil's CNAB 240 return of a CNAB 240 remittance: the header
// marked as a return, a segment T (the P's agency, account and number) and
// a segment U (interest and the dates) for each title.
inline QStringList bb240ReturnOf(const QStringList& remittance, const Paid& paid)
{
    const auto pad = [](QString l) { return l.leftJustified(240, QLatin1Char(' '), true); };
    QStringList out;
    QString head = remittance.front();
    put(head, 143, QStringLiteral("2"));
    put(head, 144, paid.on.toString(QStringLiteral("ddMMyyyy")));
    out << head;
    int seq = 0;
    for (const QString& sent : remittance) {
        if (sent.mid(7, 1) != QLatin1String("3") || sent.mid(13, 1) != QLatin1String("P"))
            continue;
        QString t = pad(sent.left(8));
        put(t, 9, QString::number(++seq).rightJustified(5, QLatin1Char('0')));
        put(t, 14, QStringLiteral("T "));
        put(t, 16, paid.occurrence);
        put(t, 18, sent.mid(17, 40));                   // agency, account, number
        put(t, 58, QStringLiteral("7"));
        put(t, 59, sent.mid(62, 15));                   // the shop's number
        put(t, 74, sent.mid(77, 8));                    // due date
        put(t, 82, sent.mid(85, 15));                   // value
        put(t, 97, QStringLiteral("001000000"));
        put(t, 199, cents13(paid.feeCents).rightJustified(15, QLatin1Char('0')));
        out << t;
        QString u = pad(sent.left(8));
        put(u, 9, QString::number(++seq).rightJustified(5, QLatin1Char('0')));
        put(u, 14, QStringLiteral("U "));
        put(u, 16, paid.occurrence);
        for (int at = 18; at <= 123; at += 15)
            put(u, at, QString(15, QLatin1Char('0')));
        put(u, 18, cents13(paid.interestCents).rightJustified(15, QLatin1Char('0')));
        put(u, 138, paid.on.toString(QStringLiteral("ddMMyyyy")));
        put(u, 146, paid.on.toString(QStringLiteral("ddMMyyyy")));
        out << u;
    }
    QString trailer = pad(remittance.back());
    out << trailer;
    return out;
}

// Bradesco.
inline QStringList bradescoReturnOf(const QStringList& remittance, const Paid& paid)
{
    QStringList out;
    QString head(400, QLatin1Char(' '));
    put(head, 1, QStringLiteral("02RETORNO01COBRANCA"));
    put(head, 27, remittance.front().mid(26, 20));  // the company's code
    put(head, 47, remittance.front().mid(46, 30));
    put(head, 77, QStringLiteral("237BRADESCO"));
    put(head, 95, paid.on.toString(QStringLiteral("ddMMyy")));
    put(head, 109, QStringLiteral("00001"));
    put(head, 395, sequence(1));
    out << head;
    for (int i = 1; i + 1 < remittance.size(); ++i) {
        const QString& sent = remittance.at(i);
        QString d(400, QLatin1Char(' '));
        put(d, 1, QStringLiteral("102"));
        put(d, 4, QStringLiteral("12345678000195"));
        put(d, 18, QStringLiteral("000"));
        put(d, 21, sent.mid(20, 17));                         // wallet, agency, account
        put(d, 63, QStringLiteral("00000000"));
        put(d, 71, sent.mid(70, 12));                         // number and its digit
        put(d, 108, sent.mid(23, 1));                         // the wallet's last digit
        put(d, 109, paid.occurrence);
        put(d, 111, paid.on.toString(QStringLiteral("ddMMyy")));
        put(d, 117, sent.mid(110, 10));
        put(d, 127, sent.mid(70, 12));
        put(d, 147, sent.mid(120, 6));
        put(d, 153, sent.mid(126, 13));
        put(d, 166, QStringLiteral("237"));
        for (int at : {176, 189, 202, 215, 228, 241, 254, 267, 280})
            put(d, at, cents13(0));
        put(d, 176, cents13(paid.feeCents));
        put(d, 254, cents13(sent.mid(126, 13).toLongLong() + paid.interestCents));
        put(d, 267, cents13(paid.interestCents));
        put(d, 296, paid.on.toString(QStringLiteral("ddMMyy")));
        put(d, 395, sequence(i + 1));
        out << d;
    }
    QString trailer(400, QLatin1Char(' '));
    put(trailer, 1, QStringLiteral("9201237"));
    put(trailer, 395, sequence(int(out.size()) + 1));
    out << trailer;
    return out;
}

// Bank 001's CNAB 400 remittance of three slips numbered 101 to 103 on a
// seven-digit agreement, as the program writes it.
inline QStringList bbRemittance(finance::internal::TLayoutArquivo layout = finance::internal::TLayoutArquivo::laCNAB400)
{
    using namespace finance::internal;
    using namespace Qt::StringLiterals;
    TRLBRemessa r;
    r.LayoutArquivo = layout;
    r.NumeroArquivo = 3;
    r.DataArquivo = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    for (int i = 1; i <= 3; ++i) {
        TRLBTitulo t;
        TRLContaBancaria& a = t.Cedente.ContaBancaria;
        a.Banco.setCodigo(u"001"_s);
        a.CodigoAgencia = u"1234"_s;
        a.NumeroConta = u"12345"_s;
        a.DigitoConta = u"6"_s;
        a.Convenio = u"1234567"_s;
        t.Cedente.CodigoCedente = u"123456789012345678"_s;
        t.Cedente.Nome = u"LOJA"_s;
        t.Cedente.TipoInscricao = TTipoInscricao::tiPessoaJuridica;
        t.Cedente.NumeroCPFCGC = u"12345678000195"_s;
        t.Carteira = u"17"_s;
        t.NossoNumero = QString::number(100 + i);
        t.NumeroDocumento = t.SeuNumero = u"VN-%1"_s.arg(100 + i);
        t.ValorDocumento = 100.0 * i;
        t.DataDocumento = t.DataProcessamento = QDate(2024, 3, 1);
        t.DataVencimento = QDate(2024, 3, 10);
        t.Sacado.Nome = u"MARIA"_s;
        t.Sacado.NumeroCPFCGC = u"12345678909"_s;
        t.Sacado.Endereco = {u"Rua 1"_s, u"10"_s, {}, u"Centro"_s, u"Campinas"_s, u"SP"_s, u"13000000"_s, {}};
        r.Add(t);
    }
    return r.linhasRemessa();
}


} // namespace bankreturns
