/*
 * Turns what the finance tab's fields hold into SQL conditions and a caption describing them.
 * Three conditions grow side by side: one for the ledger rows, one on the customer's own columns
 * and one that the opening balance uses. Pieces are joined one at a time, usually with a matching
 * text for the caption. An invalid date or a missing data type ends the build early, so a caller
 * has to look at invalidDateEdit and refusal before using the condition.
 */
#include "reports/finance/financefilter.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include <QDate>

using namespace Qt::StringLiterals;

namespace reports::internal {

namespace {

// An edit of the masked date fields left as the mask: its first
// character blank.
bool blankDate(const QString& text) { return text.isEmpty() || text.at(0) == u' '; }

// Two slashes are demanded before parsing, so a short form such as 05/03 is refused whatever the
// parser would make of it.
bool isDate(const QString& text)
{
    QDate d;
    return text.count(u'/') >= 2 && shell::TryTextToDate(text, d);
}

// Pieces of a condition are joined by " and " only when both sides hold
// something, so any subset of restrictions gives a valid condition.
void join(QString& condition, const QString& piece)
{
    if (piece.isEmpty())
        return;
    if (!condition.isEmpty())
        condition += u" and "_s;
    condition += piece;
}

// Matches by text, ignoring case, not by position. The pointer leads into the caller's list and is
// null when no item has that text.
const CheckItem* findItem(const QList<CheckItem>& items, const QString& text)
{
    for (const CheckItem& i : items)
        if (i.text.compare(text, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

bool ticked(const QList<CheckItem>& items, const QString& text)
{
    const CheckItem* i = findItem(items, text);
    return i && i->checked;
}

struct TypePiece {
    QString item;
    QString condition;
    QString caption;
};

// today is spliced in as it comes, so it must already be a finished SQL date, as FormatSqlDate
// supplies it.
QList<TypePiece> typePieces(const QString& today)
{
    const QString q1 = db::quote(u"1"_s), q2 = db::quote(u"2"_s);
    return {
        {u"A Pagar"_s, u" tipo="_s + q1, u"(A Pagar)"_s},
        {u"Pago"_s, u" tipo="_s + db::quote(u"3"_s), u"(Pagas)"_s},
        {u"Recebido"_s, u" tipo="_s + db::quote(u"4"_s), u"(Recebidas)"_s},
        {u"A Receber"_s, u" tipo="_s + q2, u"(A Receber)"_s},
        {u"Fundos Perdidos"_s, u" tipo="_s + db::quote(u"8"_s), u"(Perdido)"_s},
        {u"A Pagar em atraso"_s, u" (tipo="_s + q1 + u" and DataVencimento<"_s + today + u")"_s, u"(A Pagar Atrasado)"_s},
        {u"Atraso + a Receber"_s, u" (tipo="_s + q2 + u" or (DataVencimento<"_s + today + u" and Tipo="_s + q2 + u"))"_s,
         u"(Atraso + a Receber)"_s},
        {u"A Receber com Atraso"_s, u" (tipo="_s + q2 + u" and DataVencimento<"_s + today + u")"_s,
         u"(A Receber Atrasado)"_s},
        {u"Comissão a Pagar"_s, u" tipo="_s + db::quote(u"5"_s), u"(Comissão a Pagar)"_s},
        {u"Comissão Paga"_s, u" tipo="_s + db::quote(u"6"_s), u"(Comissão Paga)"_s},
    };
}

} // namespace

// With none ticked both results stay empty; with all ticked the condition lists every company but
// the caption stays empty. Loja and Matriz ticked out of three give the caption (Emp=Loj,Mat).
CompanySelection financeCompanies(const QList<CheckItem>& companies)
{
    CompanySelection s;
    QStringList names, shortNames;
    for (const CheckItem& c : companies)
        if (c.checked) {
            names << u"Empresa="_s + db::quote(c.text);
            shortNames << c.text.left(3);
        }
    if (names.isEmpty())
        return s;  // none ticked: every company
    // The parentheses hold the alternatives together once join adds other restrictions, since
    // "and" binds tighter than "or".
    s.condition = u"("_s + names.join(u" or "_s) + u")"_s;
    if (names.size() != companies.size())
        s.caption = u" (Emp="_s + shortNames.join(u","_s) + u")"_s;
    return s;
}

// Outside the finance tab the caller's condition and caption are the starting point, and the
// periods, data types and cost centres are skipped. That condition is joined as it stands, so
// alternatives inside it need their own parentheses.
FinanceFilter buildFinanceFilter(const FinanceFilterInput& in)
{
    FinanceFilter f;
    QString F = in.financeTab ? QString() : in.condition;
    QString C = in.financeTab ? QString() : in.caption;
    QString K;
    if (in.financeTab) {
        f.startedAt = QDateTime::currentDateTime();
        // Period checks: a period partly filled must hold two dates.
        const struct {
            const FinancePeriod& period;
            const char16_t* startEdit;
            const char16_t* endEdit;
            const char16_t* startLabel;
            const char16_t* endLabel;
        } periods[] = {
            {in.emission, u"DocumentoInicio", u"DocumentoFim", u"a data de Emissão Início", u"a data de Emissão Fim"},
            {in.due, u"VencimentoInicio", u"VencimentoFim", u"a data Vencimento Início", u"a data Vencimento Fim"},
            {in.payment, u"PagamentoInicio", u"PagamentoFim", u"a data Pagamento Início", u"a data Pagamento Fim"},
        };
        // One date alone is not enough: with the start filled and the end blank, the end edit is
        // reported. Such a return leaves the condition empty.
        for (const auto& p : periods) {
            if (blankDate(p.period.start) && blankDate(p.period.end))
                continue;
            if (!isDate(p.period.start)) {
                f.invalidDateEdit = QString::fromUtf16(p.startEdit);
                f.invalidDateLabel = QString::fromUtf16(p.startLabel);
                return f;
            }
            if (!isDate(p.period.end)) {
                f.invalidDateEdit = QString::fromUtf16(p.endEdit);
                f.invalidDateLabel = QString::fromUtf16(p.endLabel);
                return f;
            }
        }
        // Data types: one of the first ten items must be ticked.
        if (in.typesVisible) {
            // This check goes by position, while the pieces below are found by text; a tick from
            // the eleventh item on does not satisfy it.
            bool any = false;
            for (int i = 0; i < in.types.size() && i < 10; ++i)
                any = any || in.types.at(i).checked;
            if (!any) {
                f.refusal = kNoDataTypeMessage;
                return f;
            }
        }
        const QString today = shell::FormatSqlDate(in.workingDate);
        QStringList pieces;
        for (const TypePiece& t : typePieces(today))
            if (ticked(in.types, t.item)) {
                pieces << t.condition;
                C += t.caption;
            }
        // Ticked types widen the selection, so A Pagar with Pago takes rows of tipo 1 or 3. F is
        // still empty here, hence the plain assignment.
        if (!pieces.isEmpty())
            F = u"("_s + pieces.join(u" or "_s) + u")"_s;
        if (ticked(in.types, u"Não Conciliado"_s)) {
            join(F, u"(Conciliado="_s + db::quote(u"NÃO"_s) + u")"_s);
            C += u"(Não Conciliado)"_s;
        }
        if (ticked(in.types, u"Conciliado"_s)) {
            join(F, u"(Conciliado="_s + db::quote(u"SIM"_s) + u")"_s);
            C += u"(Conciliado)"_s;
        }
        // Testing the end is enough, because the checks above let a period through only with two
        // valid dates or two blank ones. Both limits are inclusive.
        if (!blankDate(in.emission.end)) {
            join(F, u"DataDocumento>="_s + shell::FormatSqlDate(in.emission.start) + u" and DataDocumento<="_s
                        + shell::FormatSqlDate(in.emission.end));
            C += u" ("_s + in.emission.start + u"<="_s + in.emissionCaption + u"<="_s + in.emission.end + u")"_s;
        }
        if (!blankDate(in.due.end)) {
            join(F, u"DataVencimento>="_s + shell::FormatSqlDate(in.due.start) + u" and DataVencimento<="_s
                        + shell::FormatSqlDate(in.due.end));
            C += u" ("_s + in.due.start + u"<= Data Vencimento <="_s + in.due.end + u")"_s;
        }
        if (!blankDate(in.payment.end)) {
            join(F, u"DataPagamento>="_s + shell::FormatSqlDate(in.payment.start) + u" and DataPagamento<="_s
                        + shell::FormatSqlDate(in.payment.end));
            C += u" ("_s + in.payment.start + u"<= Data Pagamento <="_s + in.payment.end + u")"_s;
        }
        if (!in.custoPrincipal.isEmpty()) {
            join(F, u"CustoPrincipal="_s + db::quote(in.custoPrincipal));
            C += u" (C.Principal="_s + in.custoPrincipal + u")"_s;
        }
        if (!in.custoSecundario.isEmpty()) {
            join(F, u"CustoSecundario="_s + db::quote(in.custoSecundario));
            C += u" (C.Secundário="_s + in.custoSecundario + u")"_s;
        }
    }
    // Payment forms: a restriction only when some but not all are ticked.
    QStringList forms;
    QString formCaption;
    for (const CheckItem& i : in.forms)
        if (i.checked) {
            forms << u"(FormaPagamento="_s + db::quote(i.text) + u")"_s;
            formCaption += u" (Forma="_s + i.text.left(10) + u")"_s;
        }
    if (in.companiesVisible) {
        const CompanySelection companies = financeCompanies(in.companies);
        join(F, companies.condition);
        C += companies.caption;
        // Kept apart from balanceCompanies, which may also take the visible condition; the
        // customer statement's opening balance uses this one.
        f.companyCondition = companies.condition;
        join(f.balanceCompanies, companies.condition);
    }
    if (!in.visibleCondition.isEmpty()) {
        join(F, in.visibleCondition);
        join(f.balanceCompanies, in.visibleCondition);
    }
    // Ticking all forms adds no restriction, so rows whose payment form is not in the list still
    // come through.
    if (!forms.isEmpty() && forms.size() != in.forms.size()) {
        join(F, u"("_s + forms.join(u" or "_s) + u")"_s);
        C += formCaption;
    } else if (in.formsVisible) {
        C += u"(Forma Todas)"_s;
    }
    if (!in.cliente.isEmpty()) {
        join(F, u"Cliente="_s + db::quote(in.cliente));
        C += u" (Cliente="_s + in.cliente + u")"_s;
    }
    // The supplier is matched in the Cliente column too; only the caption tells the two apart.
    if (!in.fornecedor.isEmpty()) {
        join(F, u"Cliente="_s + db::quote(in.fornecedor));
        C += u" (Fornecedor="_s + in.fornecedor + u")"_s;
    }
    const struct {
        const FilterField& field;
        const char16_t* column;
        const char16_t* caption;
    } customer[] = {{in.atividade, u"Atividade", u" (Atividade="},
                    {in.cidade, u"Cidade", u" (Cidade="},
                    {in.bairro, u"Bairro", u" (Bairro="},
                    {in.cidadeEstoque, u"cidade", u" (Cidade="}};
    // These go into the customer condition, not the ledger one. The trailing % matches beginnings,
    // so Cen finds Centro, and a hidden field is ignored even when it holds text.
    for (const auto& k : customer)
        if (k.field.visible && !k.field.text.isEmpty()) {
            join(K, QString::fromUtf16(k.column) + u" like "_s + db::quote(k.field.text + u"%"_s));
            C += QString::fromUtf16(k.caption) + k.field.text + u")"_s;
        }
    if (!in.conta.isEmpty()) {
        join(F, u"ClienteConta="_s + db::quote(in.conta));
        C += u" (ContaCorrente="_s + in.conta + u")"_s;
    }
    // The last two pieces are added unconditionally, so a build that gets this far never returns
    // an empty condition.
    join(F, u"(Tipo<>0)"_s);
    join(F, u"(TipoLancamento<>"_s + db::quote(in.entryKind) + u")"_s);
    f.condition = F;
    f.caption = C.isEmpty() ? u"Todo o Arquivo"_s : C;
    // Brings its own "where", so it can be appended to a select whether or not it holds anything.
    f.customerCondition = K.isEmpty() ? QString() : u" where "_s + K;
    return f;
}

} // namespace reports::internal
