/*
 * Moves a counter note between the payment widgets, the CounterNote structure and the tables
 * transito and ittrans. On the way in, readPreviewNote checks and collects the fields, and
 * writeCounterNote turns the note and the open item query into a header and lines and inserts them
 * in one run. showCounterBlock goes the other way, from a stored record to the widgets. The note's
 * number must be set before writing, because the header and each line carry it;
 * freeCounterNoteNumber draws one and counterNoteNumberTaken checks a typed one.
 */
#include "pos/api/counternote.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "data/rowvalues.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QJsonValue>
#include <QLineEdit>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace pos {

namespace {

QJsonValue isoDate(const QDate& d) { return d.isValid() ? QJsonValue(d.toString(u"yyyy-MM-dd"_s)) : QJsonValue(); }

} // namespace

db::RowValues counterNoteHeader(const CounterNote& n)
{
    db::RowValues header{{u"Numero"_s, n.numero},
                         {u"Cliente"_s, n.cliente},
                         {u"Data"_s, isoDate(n.data)},
                         {u"Vendedor"_s, n.vendedor},
                         {u"Total"_s, n.total},
                         {u"Origem"_s, u"B"_s},
                         {u"Empresa"_s, n.empresa},
                         {u"Banco"_s, n.banco},
                         {u"Agencia"_s, n.agencia},
                         {u"NumeroCheque"_s, n.cheque ? QJsonValue(*n.cheque) : QJsonValue()},
                         {u"NumeroCartao"_s, n.cartao},
                         {u"DescontoTotal"_s, n.desconto},
                         {u"Desconto"_s, n.desconto},
                         {u"Observacoes"_s, n.observacoes},
                         {u"TipoVenda"_s, u"Balcão"_s},
                         {u"FormaPagamento"_s, n.formaPagamento}};
    for (int slot = 1; slot <= 4; ++slot)
        header.insert(u"Pagamento"_s + QString::number(slot), n.pagamentos[size_t(slot - 1)]);
    // Slots 2 to 4 lie at indexes 0 to 2 of these arrays, while pagamentos above also holds slot 1
    // and is shifted by one only.
    for (int slot = 2; slot <= 4; ++slot) {
        const QString s = QString::number(slot);
        header.insert(u"Forma"_s + s, n.formas[size_t(slot - 2)]);
        header.insert(u"Data"_s + s, isoDate(n.datas[size_t(slot - 2)]));
        header.insert(u"Q"_s + s, n.parcelas[size_t(slot - 2)]);
    }
    // A blank day count is stored as null and a typed 0 as 0, a difference showCounterBlock keeps
    // when it shows them. Text that is not a number becomes 0.
    for (size_t i = 0; i < n.dias.size(); ++i) {
        const QString days = n.dias[i].trimmed();
        header.insert(u"P"_s + QString::number(i + 1), days.isEmpty() ? QJsonValue() : QJsonValue(days.toInt()));
    }
    return header;
}

// Walks the query from first to last and leaves its cursor at the end. A closed query gives no
// lines, not an error.
std::vector<db::RowValues> counterNoteLines(db::Query& items, const QString& numero)
{
    std::vector<db::RowValues> lines;
    if (!items.isOpen())
        return lines;
    for (items.first(); !items.eof(); items.next()) {
        const db::RowValues item = data::rowValues(items);
        db::RowValues line{{u"Numero"_s, numero}, {u"BaseReducao"_s, item.value(u"REDUCAOBASE"_s)}};
        // The item values are looked up by upper-case name and stored under the spelling listed
        // here. BaseReducao is set apart above because its source column has a different name.
        for (const char* column : {"Codigo", "Descricao", "Detalhada", "PrecoVenda", "VlDesconto", "VlAcrescimo",
                                   "CodigoFornecedor", "ICMS", "Qtde", "Total", "Unidade", "Desconto", "Acrescimo",
                                   "SitTrib", "Comissao", "VlComissao", "Vendedor", "TipoProduto", "TipoPreco",
                                   "EmpresaBaixa", "Empresa", "FormaPagamento", "ClassificacaoFiscal", "Relacao"})
            line.insert(QString::fromLatin1(column), item.value(QString::fromLatin1(column).toUpper()));
        lines.push_back(line);
    }
    return lines;
}

// Draws numbers for transito until one is not used in os for the same company. The result is empty
// when no number could be drawn or after 100 tries, so the caller must check it.
QString freeCounterNoteNumber(shell::HubContext& hub, const QString& company, const QString& kind, const QString& till)
{
    for (int tries = 0; tries < 100; ++tries) {
        const QString drawn = data::moduleOf(hub).GeraNumero(company, kind, u"transito"_s, till);
        if (drawn.isEmpty())
            return {};
        db::Query budget;
        // A failed lookup does not count as free: the number is passed over and another is drawn.
        if (hub.sql().OpenQueryRetrying(budget, hub.ZivaraRede,
                                        u"select recno from os where Empresa="_s + db::quote(company) + u" and Numero="_s
                                            + db::quote(drawn) + u" limit 1"_s,
                                        false)
            && budget.isEmpty())
            return drawn;
    }
    return {};
}

// Dots are dropped as separators, so 1.234 gives 1234. Signs, inner spaces and letters are
// refused, as is blank text.
std::optional<int> chequeNumber(const QString& text)
{
    QString digits = text.trimmed();
    digits.remove(u'.');
    // Ten digits are as many as the largest int has, and they always fit the 64-bit conversion
    // below. 3000000000 passes this test and is refused by the range check.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = digits.toLongLong();
    if (n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

// An empty result means success; a refusal carries the message and the field it concerns. The note
// may then be partly filled, with the cheque or earlier dates already set, so it should not be
// used after a refusal.
std::optional<PreviewNoteRefusal> readPreviewNote(const CounterNoteFields& f, CounterNote& note)
{
    if (const QString text = f.cheque->text().trimmed(); !text.isEmpty()) {
        const std::optional<int> n = chequeNumber(text);
        if (!n)
            return PreviewNoteRefusal{u", o Número do Cheque ["_s + text + u"] não é um número válido, Verifique !!!"_s,
                                      f.cheque};
        // The field is rewritten in the form that will be stored: 001.234 becomes 1234.
        f.cheque->setText(QString::number(*n));
        note.cheque = *n;
    }
    for (size_t i = 0; i < 3; ++i) {
        const QString text = f.datas[i]->text();
        // Text that is empty or starts with a blank counts as undated, and note.datas keeps the
        // value it came with.
        if (text.isEmpty() || text.at(0) == u' ')
            continue;
        if (!shell::TryTextToDate(text.trimmed(), note.datas[i]))
            return PreviewNoteRefusal{u", a data inicial para Pagamento está incorreta !!!"_s, f.datas[i]};
    }
    note.banco = f.banco->text();
    note.agencia = f.agencia->text();
    note.cartao = f.cartao->text();
    for (size_t i = 0; i < 3; ++i) {
        note.formas[i] = f.formas[i]->currentText();
        note.parcelas[i] = f.parcelas[i]->text().trimmed().toInt();
    }
    // Needs a widget for each day entry of the note, whereas showCounterBlock accepts a list that
    // ends early.
    for (size_t i = 0; i < note.dias.size(); ++i)
        note.dias[i] = f.dias[i]->text();
    return std::nullopt;
}

// True only when the lookup ran and found the number; blank text is answered without a query.
bool counterNoteNumberTaken(shell::HubContext& hub, const QString& typed)
{
    db::Query q;
    return !typed.trimmed().isEmpty()
           && hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                          u"select recno from transito where Numero="_s + db::quote(typed.trimmed())
                                              + u" limit 1"_s,
                                          false)
           && !q.isEmpty();
}

bool writeCounterNote(shell::HubContext& hub, const CounterNote& note, db::Query& items, const CounterNoteWrite& how)
{
    const db::RowValues header = counterNoteHeader(note);
    // The items are read in full before the run begins, so the write itself does not touch that
    // query.
    std::vector<db::RowValues> lines = counterNoteLines(items, note.numero);
    if (how.blankCheck)
        for (db::RowValues& line : lines)
            line.insert(u"Checado"_s, QString());
    return data::run(
        data::moduleOf(hub), how.title,
        [&](db::WriteStatements& w) {
            // The caller's own statements come ahead of the inserts in the same run, so they act
            // before the new header and lines exist.
            if (how.first)
                how.first(w);
            w.exec(data::insertSql(u"transito"_s, header));
            w.insertRows(u"ittrans"_s, lines);
        },
        how.subject);
}

void showCounterBlock(db::Query& block, const CounterNoteFields& f, bool emptiesUndated)
{
    for (size_t i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 2);
        // A form missing from the list gives index -1, which leaves the combo with nothing
        // selected.
        f.formas[i]->setCurrentIndex(f.formas[i]->findText(block.fieldByName(u"Forma"_s + n).asString()));
        // Without emptiesUndated, a slot with no stored date keeps the text already in its field.
        if (const QDate d = block.fieldByName(u"Data"_s + n).asDate(); d.isValid() || emptiesUndated)
            f.datas[i]->setText(shell::FormatDateText(d));
        // At least 1 is shown, so a stored 0 appears as one instalment.
        f.parcelas[i]->setText(QString::number(std::max<qlonglong>(1, block.fieldByName(u"Q"_s + n).asInteger())));
    }
    // Stops at the first null widget, so a window with fewer day fields must fill the list from
    // the front.
    for (size_t i = 0; i < f.dias.size() && f.dias[i]; ++i) {
        const db::Field days = block.fieldByName(u"P"_s + QString::number(i + 1));
        f.dias[i]->setText(days.isNull() ? QString() : QString::number(days.asInteger()));
    }
    f.banco->setText(block.fieldByName(u"Banco"_s).asString().trimmed());
    f.agencia->setText(block.fieldByName(u"Agencia"_s).asString().trimmed());
    f.cartao->setText(block.fieldByName(u"NumeroCartao"_s).asString().trimmed());
    const qlonglong cheque = block.fieldByName(u"NumeroCheque"_s).asInteger();
    f.cheque->setText(cheque > 0 ? QString::number(cheque) : QString());
}

} // namespace pos
