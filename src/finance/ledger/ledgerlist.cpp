/*
 * Turns a ledger mode and the texts of the filter panel into SQL conditions, joins, captions, a
 * window title and row colours. A caller picks a mode by code or name and hands it to
 * buildLedgerFilter, which collects one SQL piece for each filled criterion and joins them in a
 * fixed order. The first date that does not read ends that build with a refusal in place of a
 * condition. No query is run here: the lookup of company names comes in as a callback. The
 * constant mode table is the only data the functions share.
 */
#include "finance/ledger/ledgerlist.h"
#include "data/ledger.h"
#include "platform/db/sqltext.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <vector>

namespace finance::internal {

using namespace Qt::StringLiterals;

namespace {

// Filled by position, so the texts must follow the member order of LedgerMode; two neighbouring
// texts swapped would still compile. Modes 1, 2 and 5 order by DataVencimento and compare expected
// amounts, the others order by DataPagamento and compare real ones. The tipo=N spelling in the
// live conditions must stay, since keepsFilter searches for it. ledgerModes hands the rows out in
// this order, with 8 before 5.
const LedgerMode kModes[] = {
    {u"1", u"Pagar", u"CprVerPagar", u"recpag.DataVencimento", u"(recpag.tipo=1 or recpag.tipo='A')", u"",
     u"tipo=3,tipo=1", u"Contas a Pagar", u"Contas a Pagar => ", u"Fornec[F3] Funcion[F4] Indica[F5]", u"Fornecedor",
     u"CprExcluirPagar", u"CprIncluirPagar", u"CprImprimirPagar", u"CprDistribuirPagar", u"CprAlterarPagar",
     u"CprConciliarpagar", u"cpralterartipolancamentopagar", true},
    {u"2", u"Receber", u"CprVerReceber", u"recpag.DataVencimento", u"(recpag.tipo=2 or recpag.tipo='B')", u"",
     u"tipo=4,tipo=8,tipo=2", u"Contas a Receber", u"Contas a Receber => ", u"Cliente[F3] Func[F4] Reven[F5]", u"Cliente",
     u"CprExcluirReceber", u"CprIncluirReceber", u"CprImprimirReceber", u"CprDistribuirReceber", u"CprAlterarReceber",
     u"CprConciliarreceber", u"cpralterartipolancamentoreceber", true},
    {u"3", u"Pagas", u"CprVerPago", u"recpag.DataPagamento", u"(recpag.tipo=3 or recpag.tipo='C')",
     u"(hstconta.tipo=3 or hstconta.tipo='C')", u"tipo=1,tipo=3", u"Contas Pagas", u"Contas Pagas => ",
     u"Fornec[F3] Funcion[F4] Indica[F5]", u"Fornecedor", u"CprExcluirPago", u"CprIncluirPago", u"CprImprimirPago",
     u"CprDistribuirPago", u"CprAlterarPago", u"CprConciliarPago", u"cpralterartipolancamentopago", false},
    {u"4", u"Recebido", u"CprVerRecebido", u"recpag.DataPagamento", u"(recpag.tipo=4 or recpag.tipo='D')",
     u"(hstconta.tipo=4 or hstconta.tipo='D')", u"tipo=2,tipo=8,tipo=4", u"Contas Recebidas", u"Contas Recebidas => ",
     u"Cliente[F3] Func[F4] Reven[F5]", u"Cliente", u"CprExcluirRecebido", u"CprIncluirRecebido",
     u"CprImprimirRecebido", u"CprDistribuirRecebido", u"CprAlterarRecebido", u"CprConciliarRecebido",
     u"cpralterartipolancamentorecebido", false},
    {u"8", u"Perdido", u"CprVerPerdido", u"recpag.DataPagamento", u"(recpag.tipo=8 or recpag.tipo='P')", u"",
     u"tipo=2,tipo=4,tipo=8", u"Contas não Recebidas", u"Contas não Recebidas => ", u"Cliente[F3] Func[F4] Reven[F5]",
     u"", u"CprExcluirPerdido", u"CprIncluirPerdido", u"CprImprimirPerdido", u"", u"CprAlterarPerdido",
     u"CprConciliarperdido", u"", false},
    {u"5", u"Comiss Pagar", u"cprvercomissaopagar", u"recpag.DataVencimento", u"(recpag.tipo=5 or recpag.tipo='X')", u"",
     u"tipo=6,tipo=5", u"Comissões a Pagar", u"Comissões a Pagar => ", u"Vendedor [ F3 ] Revenda [ F4 ]", u"Vendedor",
     u"CprExcluirComissaoPagar", u"CprIncluirComissaoPagar", u"CprImprimirComissaoPagar", u"",
     u"CprAlterarComissaoPagar", u"CprConciliarPagar", u"cpralterartipolancamentocomissaopagar", true},
    {u"6", u"Comiss Paga", u"cprvercomissaopagas", u"recpag.DataPagamento", u"(recpag.tipo=6 or recpag.tipo='Y')",
     u"(hstconta.tipo=6 or hstconta.tipo='Y')", u"tipo=5,tipo=6", u"Comissões Pagas", u"Comissões Pagas => ",
     u"Vendedor [ F3 ] Revenda [ F4 ]", u"Vendedor", u"cprexcluircomissaopagas", u"cprincluircomissaopagas",
     u"cprimprimircomissaopagas", u"", u"cpralterarcomissaopagas", u"cprconciliarcomissaopagas",
     u"cpralterartipolancamentocomissaopagas", false},
};

// A date of the panel as an SQL literal; false when the text is no date.
bool dateLiteral(const QString& text, QString& literal)
{
    QDate d;
    // Two slashes are required before parsing, so a short form such as "05/03" is refused whatever
    // the parser would make of it. On false the literal is left as it was.
    if (text.count(u'/') < 2 || !shell::TryTextToDate(text.trimmed(), d))
        return false;
    literal = db::sqlDate(d);
    return true;
}

// Tries a date with time, then the date alone: when "05/03/2024 9h" does not read as a moment, its
// first ten characters are tried as a day, and the literal then carries no time.
bool dateTimeLiteral(const QString& text, QString& literal)
{
    QDateTime t;
    if (text.count(u'/') < 2 || !shell::TryTextToDateTime(text.trimmed(), t)) {
        QDate d;
        if (!dateLiteral(text.left(10), literal))
            return false;
        return true;
    }
    literal = db::sqlDateTime(t);
    return true;
}

// Filled when its first character is no blank; an empty mask ("  /  /    "
// or "//") is not.
bool filledDate(const QString& text)
{
    // The blank is tested on the untrimmed text, so " 5/03/2024" counts as not filled and its
    // criterion is skipped without a refusal. The empty test must come first, as at(0) needs a
    // character.
    return !text.isEmpty() && text.at(0) != u' ' && std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// An amount as typed, its first comma a point; 0 when it does not read.
double amountOf(const QString& text)
{
    bool ok = false;
    const double v = QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    // An unreadable text looks the same to the caller as a typed 0; buildLedgerFilter takes both
    // as no bound.
    return ok ? v : 0.0;
}

// Quotes the typed digits themselves, so the amount reaches the SQL without passing through a
// double: "12,50" becomes '12.50'.
QString amountLiteral(const QString& text) { return db::quote(QString(text.trimmed()).replace(u',', u'.')); }

// Tells an unreadable text from a typed 0, which amountOf gives back alike.
bool amountReads(const QString& text)
{
    bool ok = false;
    QString(text.trimmed()).replace(u',', u'.').toDouble(&ok);
    return ok;
}

} // namespace

std::span<const LedgerMode> ledgerModes() { return kModes; }

// Codes are compared exactly. The pointer leads into the constant table, so it stays valid for the
// whole run and must not be freed; an unlisted code such as "7" gives null.
const LedgerMode* ledgerModeByCode(QStringView code)
{
    for (const LedgerMode& m : kModes)
        if (m.code == code)
            return &m;
    return nullptr;
}

// Case is ignored, so "pagar" finds the mode named "Pagar"; null when no name fits.
const LedgerMode* ledgerModeByName(QStringView name)
{
    for (const LedgerMode& m : kModes)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0)
            return &m;
    return nullptr;
}

// Looks for each tipo=N of the target mode inside the current condition's text; one match is
// enough. Going from Pagas to Pagar, the condition holds tipo=3, which Pagar lists, so the filter
// stays. From Receber it holds tipo=2, which Pagar does not list, so the answer is false.
bool keepsFilter(const LedgerMode& mode, const QString& currentCondition)
{
    for (const QStringView piece : mode.keepsFilter.tokenize(u','))
        if (currentCondition.contains(piece))
            return true;
    return false;
}

// When several dates are bad, the first one checked is reported: Atualizado, then Vencimento,
// Pagamento and Emissão. Criteria add SQL pieces with a place number, and most add a caption word;
// the places, not the order of the checks, set the order of the condition. Condition, joins and
// caption are assigned only at the end, so an early return carries the refusal alone. customers
// may be empty and firstCompanyName null.
LedgerFilter buildLedgerFilter(const LedgerFilterFields& f, const LedgerMode& mode, bool history, const QString& currency,
                               const CustomersByName& customers, QString* firstCompanyName)
{
    LedgerFilter out;
    // The history view reads hstconta, so names qualified by table must follow the view.
    const QString table = history ? u"hstconta"_s : u"recpag"_s;
    struct Piece {
        // Position in the finished condition, lower first.
        int place;
        QString sql;
    };
    std::vector<Piece> pieces;
    QString caption = u"Todo o Arquivo"_s;
    bool customerJoin = false;
    bool saleJoin = false;
    auto refuse = [&](LedgerFilterRefusal::Kind kind, const QString& text, const QString& label, const QString& field) {
        out.refusal = LedgerFilterRefusal{kind, text, label, field};
    };
    // One date criterion; false when its text is refused.
    auto date = [&](const QString& text, const QString& label, const QString& field, const QString& column,
                    const QString& op, int place, const QString& word, bool withTime = false) {
        // An unfilled date is no error: the criterion is left out and the build goes on.
        if (!filledDate(text))
            return true;
        QString literal;
        if (!(withTime ? dateTimeLiteral(text, literal) : dateLiteral(text, literal))) {
            refuse(LedgerFilterRefusal::Date, text, label, field);
            return false;
        }
        // One operator serves both texts: a start date of 01/03/2024 gives DataVencimento>= with
        // its literal and the caption " (Vencimento>=01/03/2024)".
        pieces.push_back({place, column + op + literal});
        caption += u" ("_s + word + op + text.trimmed() + u')';
        return true;
    };
    // A prefix search: "Mar" becomes Cliente like 'Mar%', and blank text adds nothing. With an
    // empty word the condition still applies but the caption stays silent, as for the party in
    // mode Perdido.
    auto like = [&](const QString& text, const QString& column, int place, const QString& word) {
        const QString t = text.trimmed();
        if (t.isEmpty())
            return;
        pieces.push_back({place, column + u" like "_s + db::quote(t + u'%')});
        if (!word.isEmpty())
            caption += u" ("_s + word + u'=' + t + u')';
    };

    // Each bound is a piece of its own, so either may be given alone. The chain stops at the first
    // refused date, and the return leaves with the refusal already stored in out.
    if (!date(f.atualizadoInicio, u"a data Início Atualizado"_s, u"InicioAtualizado"_s, u"DataHoraAtualizado"_s, u">="_s,
              28, u"Atualizado"_s, true)
        || !date(f.atualizadoFim, u"a data Fim Atualizado"_s, u"FimAtualizado"_s, u"DataHoraAtualizado"_s, u"<="_s, 29,
                 u"Atualizado"_s, true))
        return out;
    like(f.operador, u"Operador"_s, 30, u"Operador"_s);
    like(f.principal, u"CustoPrincipal"_s, 1, u"Centro de Resultado"_s);
    like(f.secundario, u"CustoSecundario"_s, 2, u"Plano de Contas"_s);
    like(f.cliente, u"Cliente"_s, 3, mode.partyCaption.toString());
    // Upper-cased and compared whole, unlike the prefix searches around it. The table name keeps
    // the column tied to the ledger row when a join is added.
    const QString forma = f.forma.trimmed().toUpper();
    if (!forma.isEmpty()) {
        pieces.push_back({4, table + u".FormaPagamento="_s + db::quote(forma)});
        caption += u" (F.Pagamento="_s + forma + u')';
    }
    like(f.cheque, u"NumeroDocumento"_s, 5, u"Ch/Ct/Bc"_s);
    like(f.conta, u"ClienteConta"_s, 6, u"Conta Corrente"_s);
    if (!date(f.vencimentoInicio, u"a data Início Vencimento"_s, u"InicioPrevisto"_s, u"DataVencimento"_s, u">="_s, 7,
              u"Vencimento"_s)
        || !date(f.vencimentoFim, u"a data Fim Vencimento"_s, u"FimPrevisto"_s, u"DataVencimento"_s, u"<="_s, 8,
                 u"Vencimento"_s)
        || !date(f.pagamentoInicio, u"a data Início Pagamento"_s, u"InicioRealizado"_s, u"DataPagamento"_s, u">="_s, 9,
                 u"Pagamento"_s)
        || !date(f.pagamentoFim, u"a data Fim Pagamento"_s, u"FimRealizado"_s, u"DataPagamento"_s, u"<="_s, 10,
                 u"Pagamento"_s))
        return out;
    // The text is tried as typed, in upper and in lower case anywhere in the column, and in its
    // CapitalizeWords form only at the start. The brackets keep this or-chain one unit among the
    // pieces joined by and.
    if (const QString t = f.historico.trimmed(); !t.isEmpty()) {
        const QString h = u"Historico like "_s;
        pieces.push_back({11, u'(' + h + db::quote(u'%' + t + u'%') + u" or "_s + h
                                  + db::quote(u'%' + t.toUpper() + u'%') + u" or "_s + h
                                  + db::quote(u'%' + t.toLower() + u'%') + u" or "_s + h
                                  + db::quote(shell::CapitalizeWords(t) + u'%') + u')'});
        caption += u" (Histórico="_s + t + u')';
    }
    // Both boxes ticked, or neither, means no restriction, so only a single tick makes a piece;
    // the caption still names each ticked box.
    if (f.conciliadoSim != f.conciliadoNao)
        pieces.push_back({12, f.conciliadoSim ? u"Conciliado='SIM'"_s : u"Conciliado='NÃO'"_s});
    if (f.conciliadoSim)
        caption += u" (Conciliado=SIM)"_s;
    if (f.conciliadoNao)
        caption += u" (Conciliado=NÃO)"_s;
    // Filled wins when both boxes are ticked, since the two tests exclude each other. Neither
    // reaches the caption.
    if (f.chequePreenchido)
        pieces.push_back({13, u"NumeroDocumento<>''"_s});
    else if (f.chequeBranco)
        pieces.push_back({13, u"NumeroDocumento=''"_s});
    {
        // One or-group over the ticked kinds. The three boxes start ticked, so an untouched panel
        // still yields this piece; with none ticked the kind is not restricted.
        QStringList kinds;
        if (f.normal) {
            kinds << u"tipoLancamento="_s + db::quote(data::ledger::Normal);
            caption += u" (Lançamento=Normal)"_s;
        }
        if (f.distribuido) {
            kinds << u" tipoLancamento="_s + db::quote(data::ledger::Distributed);
            caption += u" (Lançamento=Distribuido)"_s;
        }
        if (f.distribuidor) {
            kinds << u" tipoLancamento="_s + db::quote(data::ledger::Distributor);
            caption += u" (Lançamento=Distribuidor)"_s;
        }
        if (!kinds.isEmpty())
            pieces.push_back({14, u'(' + kinds.join(u" or "_s) + u')'});
    }
    // Company, record and NF are compared whole, the document anywhere within its column.
    if (const QString t = f.empresa.trimmed(); !t.isEmpty()) {
        pieces.push_back({15, u"Empresa="_s + db::quote(t)});
        caption += u"(Empresa="_s + t + u')';
    }
    if (const QString t = f.documento.trimmed(); !t.isEmpty()) {
        pieces.push_back({16, u"Documento like "_s + db::quote(u'%' + t + u'%')});
        caption += u" (Documento="_s + t + u')';
    }
    if (const QString t = f.registro.trimmed(); !t.isEmpty()) {
        pieces.push_back({25, u"Recno="_s + db::quote(t)});
        caption += u" (Registro="_s + t + u')';
    }
    if (const QString t = f.nf.trimmed(); !t.isEmpty()) {
        pieces.push_back({26, u"NF="_s + db::quote(t)});
        caption += u" (NF="_s + t + u')';
    }
    {
        // A bound counts only above zero, so empty, zero, negative and unreadable texts are all
        // taken as not given.
        const double m = amountOf(f.menorValor);
        const double M = amountOf(f.maiorValor);
        const QString column = mode.expectedAmounts ? u"ValorPrevisto"_s : u"ValorReal"_s;
        const QString word = mode.expectedAmounts ? u"Previsto "_s : u"Real "_s;
        const QString lo = f.menorValor.trimmed();
        const QString hi = f.maiorValor.trimmed();
        // Both limits are inclusive: "10" and "12,50" in an open mode keep ValorPrevisto from '10'
        // to '12.50'.
        if (m > 0 && M > 0) {
            pieces.push_back({17, u"( "_s + column + u"<="_s + amountLiteral(hi) + u" and  "_s + column + u">="_s
                                      + amountLiteral(lo) + u')'});
            caption += u" ("_s + word + currency + u" >="_s + lo + u' ' + word + currency + u" <="_s + hi + u')';
        } else if (m > 0 || M > 0) {
            // Just one bound is set here, so m > 0 settles the text, the operator and the field
            // together.
            const QString& t = m > 0 ? lo : hi;
            if (!amountReads(t)) {
                refuse(LedgerFilterRefusal::Amount, t, m > 0 ? u", o menor Valor"_s : u", o maior Valor"_s,
                       m > 0 ? u"MenorValor"_s : u"MaiorValor"_s);
                return out;
            }
            const QString op = m > 0 ? u">="_s : u"<="_s;
            pieces.push_back({17, column + op + amountLiteral(t)});
            caption += u" ("_s + word + currency + u' ' + op + t + u')';
        }
    }
    if (!date(f.emissaoInicio, u"a data Início da Emissão"_s, u"InicioEmissao"_s, u"DataDocumento"_s, u">="_s, 18,
              u"Emissão"_s)
        || !date(f.emissaoFim, u"a data Fim da Emissão"_s, u"FimEmissao"_s, u"DataDocumento"_s, u"<="_s, 19,
                 u"Emissão"_s))
        return out;
    // Texts left in these fields while they are hidden must not filter. Each criterion reads
    // another table and so also asks for its join; without it the condition would name a table the
    // statement lacks.
    if (f.customerFieldsShown) {
        if (const QString t = f.atividade.trimmed(); !t.isEmpty()) {
            pieces.push_back({21, u"cliente.atividade="_s + db::quote(t)});
            caption += u" (Atividade="_s + t + u')';
            customerJoin = true;
        }
        if (const QString t = f.indicacao.trimmed(); !t.isEmpty()) {
            pieces.push_back({22, u"cliente.indicacao="_s + db::quote(t)});
            caption += u" (Indicacao="_s + t + u')';
            customerJoin = true;
        }
        if (const QString t = f.vendedorVenda.trimmed(); !t.isEmpty()) {
            pieces.push_back({23, u"venda.vendedor like "_s + db::quote(t + u'%')});
            caption += u" (Vendedor="_s + t + u')';
            saleJoin = true;
        }
        if (const QString t = f.vendedorCliente.trimmed(); !t.isEmpty()) {
            pieces.push_back({24, u"cliente.vendedor like "_s + db::quote(t + u'%')});
            caption += u" (Vendedor="_s + t + u')';
            customerJoin = true;
        }
    }
    if (f.chequeVazio)
        pieces.push_back({27, u"numerodocumento=''"_s});
    // The callback turns the typed prefix into exact Cliente values, joined by or; when it finds
    // none, no piece is added. firstCompanyName is written whenever the callback ran, even with an
    // empty name.
    if (f.razaoSocial && customers) {
        QString first;
        QStringList names;
        for (const QString& fantasia : customers(f.cliente.trimmed(), first))
            names << u"(Cliente="_s + db::quote(fantasia) + u')';
        if (firstCompanyName)
            *firstCompanyName = first;
        if (!names.isEmpty())
            pieces.push_back({20, u'(' + names.join(u" or "_s) + u')'});
    }

    // With Operador (30) and Registro (25) filled, Operador is pushed first, yet Recno comes first
    // in the condition.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.place < b.place; });
    QString condition;
    for (const Piece& p : pieces)
        condition += condition.isEmpty() ? p.sql : u" and "_s + p.sql;
    // The leading and lets the text follow a base condition; an empty filter gets none, so nothing
    // dangles.
    if (!condition.isEmpty() && !condition.left(5).contains(u"and"_s))
        condition.prepend(u" and "_s);
    // Both joins start from the row's cliente, matched to fantasia in cliente and to cliente in
    // venda.
    if (customerJoin)
        out.joins = u"join cliente on "_s + table + u".cliente=cliente.fantasia"_s;
    if (saleJoin)
        out.joins += u" join venda on "_s + table + u".cliente=venda.cliente"_s;
    out.condition = condition;
    out.caption = caption;
    return out;
}

// Only the counts are compared, so visible must hold companies of the group without duplicates.
// "in (null)" is true for no row, so an empty list shows nothing, where "in ()" would be a syntax
// error in many databases.
QString visibleCompaniesCondition(const QString& column, const QStringList& visible, qsizetype groupSize)
{
    if (visible.size() == groupSize)
        return {};
    QStringList companies;
    for (const QString& c : visible)
        companies << db::quote(c);
    return column + u" in ("_s + (companies.isEmpty() ? u"null"_s : companies.join(u',')) + u')';
}

// A total below zero adds neither count nor sum, and 0 replaces both with its own words. The
// 50-row note depends on neither.
QString ledgerTitle(const LedgerMode& mode, bool history, int total, double sum, bool first50, const QString& currency)
{
    QString t = history ? u"Histórico de "_s : QString();
    t += mode.titleWord;
    if (total == 0)
        t += u" Nenhum Evento"_s;
    else if (total > 0)
        t += QString::number(total) + u" Eventos "_s + u"( "_s + currency + u' ' + shell::FormatNumberText(sum, 2) + u" )"_s;
    if (first50)
        t += u"(Exibido 50 Registro Use Filtro)"_s;
    return t;
}

// Works by overwriting: a later rule replaces the colours of an earlier one, so the tests stand in
// rising priority. A row that no rule touches keeps invalid colours.
RowColours rowColours(QStringView mode, QStringView tipo, const QDate& due, bool open, double valorReal, const QDate& today)
{
    RowColours c;
    auto set = [&](Qt::GlobalColor background, QColor text) {
        c.background = QColor(background);
        c.text = text;
    };
    if (tipo == u"8" && mode == u"2")
        set(Qt::red, Qt::white);
    // With today 10 March, a due date of 9 March turns red and 10 March blue; 9 April is 30 days
    // away and sets nothing, 10 April is 31 and turns green.
    if (open && due.isValid()) {
        if (today > due)
            set(Qt::white, Qt::red);
        else if (today == due)
            set(Qt::white, Qt::blue);
        else if (today.daysTo(due) > 30)
            set(Qt::white, QColor(0, 128, 0));
    }
    // Mode 8 belongs to neither group, so the last rule leaves it alone.
    const bool openMode = mode == u"1" || mode == u"2" || mode == u"5";
    const bool paidMode = mode == u"3" || mode == u"4" || mode == u"6";
    // A real amount in an open list, or a row still open in a paid one, overrides even the overdue
    // colour.
    if ((openMode && valorReal > 0) || (paidMode && open))
        set(Qt::white, QColor(0, 0, 128));
    return c;
}

// The split is left to data::ledger::isExpense, so the caption follows that rule if it changes.
QString accountCaption(QStringView code)
{
    return data::ledger::isExpense(code) ? u"Conta Saque"_s : u"Conta Depósito"_s;
}

} // namespace finance::internal
