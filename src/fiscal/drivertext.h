#pragma once
// Texts for the printer libraries that take and give Windows-1252 (the
// Sweda, Daruma and Yanco drivers).
#include "platform/os/files.h"
#include "shell/routines/conversions.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace fiscal::internal {

// The maker's web address, as the closing texts print it.
inline const QString kWebAddress = QStringLiteral("www.zivara.com.br");

// A text for the library, in Windows-1252.
inline QByteArray cp(const QString& text) { return os::toCp1252(text); }
// A buffer the library filled, up to its first NUL.
inline QString fromBuffer(const QByteArray& buffer)
{
    return os::fromCp1252(buffer.left(qsizetype(qstrnlen(buffer.constData(), size_t(buffer.size())))));
}
// A text a library call fills into a buffer of blanks of that width; the
// call's code goes to `code`.
inline QString libraryText(int width, int (*call)(char*), int& code)
{
    QByteArray buffer(width, ' ');
    code = call(buffer.data());
    return fromBuffer(buffer);
}
// The printer's brand (15), model (20) or type (7) through a library call
// that fills all three: "marcaecf" the brand, "modeloecf" the model, any
// other name the type. The call's code goes to `code`.
inline QString brandModelOrType(const QString& name, int (*call)(char*, char*, char*), int& code)
{
    QByteArray brand(15, ' '), model(20, ' '), type(7, ' ');
    code = call(brand.data(), model.data(), type.data());
    return fromBuffer(name == QLatin1String("marcaecf") ? brand : name == QLatin1String("modeloecf") ? model : type);
}
// The names of a list of payment forms the library gave, separated by
// commas, blanks trimmed.
inline QStringList paymentFormNames(const QString& list)
{
    QStringList names;
    for (const QString& n : list.split(QLatin1Char(',')))
        if (!n.trimmed().isEmpty())
            names << n.trimmed();
    return names;
}
// The payment forms programmed in the printer, read through a library call
// that fills a buffer of 340 (room for twenty forms); nothing when the call
// fails.
inline std::optional<QStringList> programmedFormsVia(int (*call)(char*))
{
    QByteArray b(340, ' ');
    if (call(b.data()) != 1)
        return std::nullopt;
    return paymentFormNames(fromBuffer(b));
}
// Programs a payment form (its first 16 characters) through a library call;
// whether the library took it. The form takes linked vouchers: a card form
// programmed without them could never print its card's voucher, and the
// printer keeps a form as it was first programmed.
inline bool programFormVia(int (*call)(const char*, const char*), const QString& name)
{
    return call(cp(name.trimmed().left(16)).constData(), "1") == 1;
}
// An amount with two decimals, without blanks.
inline QString amount(double value) { return shell::FormatNumberText(value, 2).trimmed(); }

// The status bytes of a printer's answer in words, as the cashier reads a
// refusal ("ACK=6 ST1=0 ST2=5 (cancelamento não permitido, comando não
// executado)").
inline QString printerStatusWords(int ack, int st1, int st2)
{
    static const char* const st1Bits[8] = {"número de parâmetros inválido", "cupom fiscal aberto",
                                           "comando inexistente",           "comando sem ESC",
                                           "impressora em erro",            "erro no relógio",
                                           "pouco papel",                   "fim de papel"};
    static const char* const st2Bits[8] = {"comando não executado",     "CNPJ/IE não programados",
                                           "cancelamento não permitido", "capacidade de alíquotas esgotada",
                                           "alíquota não programada",   "erro na memória RAM",
                                           "memória fiscal lotada",     "tipo de parâmetro inválido"};
    QStringList words;
    for (int bit = 7; bit >= 0; --bit)
        if (st1 & (1 << bit))
            words << QString::fromUtf8(st1Bits[bit]);
    for (int bit = 7; bit >= 0; --bit)
        if (st2 & (1 << bit))
            words << QString::fromUtf8(st2Bits[bit]);
    QString text = QStringLiteral("ACK=%1 ST1=%2 ST2=%3").arg(ack).arg(st1).arg(st2);
    if (!words.isEmpty())
        text += QStringLiteral(" (") + words.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

} // namespace fiscal::internal
