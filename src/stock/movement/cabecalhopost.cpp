// The post of a document's header: who may change it, the checks before
// the row is written, its number drawn by kind, the row written in one
// transaction with what follows it into its ledger rows, cash rows and
// lines and the re-costing of a purchase, and after it the freight payable.
#include "stock/movement/internal.h"
#include <algorithm>
#include "platform/db/crashpoint.h"
#include "data/genericodb.h"
#include "data/documentkinds.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/sqltext.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <cmath>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

using namespace internal;

namespace internal {

namespace {

// The conversions whose document takes the number of the kind it becomes
// when its header is posted.
struct NumberedConversion {
    Kind from;
    // Compared as whole text with the choice on the conversion screen, so the accents and the
    // arrow must match it exactly.
    const char16_t* conversion;
    Kind to;
};

// A pair not listed here keeps the number of the document's own kind. Each pair of kind and text
// appears once, so numberKind can run through the whole table without stopping at a match.
constexpr NumberedConversion kNumberedConversions[] = {
    {Kind::Orcamento, u"Orçamento -> Pré-Pedido", Kind::PrePedido},
    {Kind::Orcamento, u"Orçamento -> Venda", Kind::Venda},
    {Kind::Orcamento, u"Orçamento -> Pedido", Kind::Pedido},
    {Kind::PrePedido, u"Pré-Pedido -> Venda", Kind::Venda},
    {Kind::PrePedido, u"Pré-Pedido -> Pedido", Kind::Pedido},
    {Kind::PrePedido, u"Pré-Pedido -> Ordem de Serviço", Kind::OS},
};

} // namespace

// Gives the code whose sequence the number is drawn from and, when table is not null, the name of
// the header table that goes with it. An Orcamento posted under "Orçamento -> Venda" gives the
// code and header table of Venda; without a conversion it gives its own.
QString numberKind(Kind kind, const QString& conversion, bool fiscalEdition, QString* table)
{
    // Tested before the conversions, so in the fiscal edition an Orcamento is numbered as DAV even
    // when a conversion is chosen, and the table stays the Orcamento's own.
    if (kind == Kind::Orcamento && fiscalEdition) {
        if (table)
            *table = data::documentKind(kind).header.toString();
        return u"DAV"_s;
    }
    Kind numbered = kind;
    for (const NumberedConversion& c : kNumberedConversions)
        if (c.from == kind && conversion == QStringView(c.conversion))
            numbered = c.to;
    const data::DocumentKind& k = data::documentKind(numbered);
    // Filled for a cancelled sale too, although the code returned for it is empty.
    if (table)
        *table = k.header.toString();
    // A cancelled document keeps the number it had.
    return kind == Kind::VendaCancelada ? QString() : k.code.toString();
}

// Cuts the instalment part out of a ledger document so that writeHeader can put it behind another
// number: "1234-F02" gives "-F02". It takes at most four characters from the first "-F", and gives
// an empty text when there is none.
QString instalmentSuffix(const QString& document)
{
    const qsizetype at = document.indexOf(u"-F"_s);
    return at < 0 ? QString() : document.mid(at, 4);
}

} // namespace internal

// ------------------------------------------------------------------ edit and scroll

void TEstoqueArq::VendaBeforeEdit(db::Query& d)
{
    // Runs before a header goes into edit. The three refusals are independent, and the values
    // remembered at the end are what VendaBeforePost and writeHeader later compare with, so they
    // have to be taken before the user changes anything.
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    const QString column = screen_.selectedColumn(MovementScreen::Grid::Header).toUpper();
    // This right counts only while PLACA is the selected column. It lifts the refusals for the
    // missing right to alter and for existing payments, but not the one for a return already
    // converted.
    const bool objectRight = column == u"PLACA"_s && hub_.rights().UserHasRight(u"movimentoobjetoaltera"_s);
    if (kind == Kind::DevolucaoConsignada && txt(d, u"PLACA"_s).contains(data::kind::Sale))
        refuse(nick + u" não é possível alterar uma devolução que já foi convertida !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // Without the general right, the edit still goes on in three cases: the PLACA right above, the
    // NF or NATUREZA column while a fiscal printer is set, or a cancellation in progress that has
    // to change the row itself.
    if (!state.DireitoAlterar && !objectRight
        && !((column == u"NF"_s || column == u"NATUREZA"_s) && !shell::cfg::text(hub_.settings, shell::cfg::ImpressoraFiscal).isEmpty())
        && !state.CancelamentoEmCurso)
        refuse(nick + u" você não tem direito a Alterar esse Lançamento !!!"_s, u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // Payments are judged by the rows the ledger dataset holds at this moment; a closed or empty
    // one refuses nothing. For a sale, the notes field can still be edited with its own right.
    const db::Query& ledger = dataset(u"RecPag"_s);
    if (ledger.isOpen() && !ledger.isEmpty() && !hub_.rights().UserHasRight(u"VendaMudaVendaPaga"_s) && !objectRight
        && !(kind == Kind::Venda && screen_.notesFocused() && hub_.rights().UserHasRight(u"vendaalteralivre"_s)))
        refuse(nick + u" não é possível "_s + u"alterar uma Nota que já tenha pagamentos associados a ela, "_s
                   + u"para tal é necessário excluir todos os pagamentos referentes a ["_s + txt(d, u"NUMERO"_s)
                   + u"] no Módulo Financeiro."_s,
               u"Atenção"_s, ui::clRed, u"ERRO"_s);
    // A row being inserted has no earlier salesperson; VendaBeforePost clears the remembered one
    // for it.
    if (d.state() != db::DatasetState::Insert)
        remembered.VendedorAnterior = txt(d, u"VENDEDOR"_s);
    // Parsed in the same way as TOTAL in VendaBeforePost, so an untouched total compares equal
    // there and the credit check is left out.
    remembered.TotalAnterior = shell::ParseFloatText(txt(d, u"TOTAL"_s));
}

void TEstoqueArq::VendaBeforeScroll(db::Query& d)
{
    // A row being inserted, or an empty list, has no stored party or company, so the remembered
    // values stay as they were. writeHeader compares the posted row with these two to find out
    // whether the ledger rows and lines must follow.
    if (d.state() == db::DatasetState::Insert || d.isEmpty())
        return;
    remembered.ClienteAnterior = txt(d, u"CLIENTE"_s);
    remembered.EmpresaAnterior = txt(d, u"EMPRESA"_s);
}

void TEstoqueArq::DataHoraNula(db::Query& d, const QString& field, const QString& text)
{
    // An edit mask left blank still carries its separators, so only the first two characters, the
    // day, decide whether the field was left empty. An empty field becomes null without a message.
    if (text.left(2).trimmed().isEmpty()) {
        setFieldValue(d, field, QString());
        return;
    }
    // Text that cannot be read as a moment is reported and the field cleared; the user's edit is
    // not aborted.
    QDateTime moment;
    if (!shell::TryTextToDateTime(text, moment)) {
        say(u"Data Hora Invalida !!!"_s, u"Atenção"_s, ui::clRed);
        setFieldValue(d, field, QString());
        return;
    }
    storeAndValidate(d, field, [&](const db::Field& f) { f.setAsDateTime(moment); });
}

// ------------------------------------------------------------------ before the row is written

void TEstoqueArq::VendaBeforePost(db::Query& d)
{
    // The checks run in the order written, not in that of their numbers: 13 comes before 11, so
    // that the number is drawn as late as possible. The later steps count on stop not coming back,
    // for instance when they read the year of a date tested in step 4.
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    const bool inserting = d.state() == db::DatasetState::Insert;
    // Shows the message, puts the cursor on the column at fault when one is given, and aborts the
    // post. It does not cancel the row, so what was typed is still there to correct.
    const auto stop = [&](const QString& text, const QString& column, const QString& caption = u"Atenção"_s,
                          const QString& box = u"ERRO"_s) {
        say(text, caption, ui::clRed, box);
        if (!column.isEmpty())
            screen_.focusGrid(MovementScreen::Grid::Header, column, false);
        ui::quietAbort();
    };
    const QString incorrect = u"Operação Incorreta !!!"_s;

    // 1-2. What an invoice needs.
    const bool pad = shell::cfg::text(hub_.settings, shell::cfg::SistemaStatus) == u"PAD"_s;
    // The two settings ask for different things. With PAD, nature, NF and series are required even
    // when their columns are hidden; with the other, only nature and series are, and only when
    // shown. The same flag asks for DESTINATARIO further down.
    const bool inHouse = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"MORVEKHAUS"_s;
    if (pad || inHouse) {
        if (txt(d, u"NATUREZA"_s).isEmpty() && (pad || screen_.columnShown(d, u"NATUREZA"_s)))
            stop(u"A Natureza não pode ficar em Branco !!!"_s, u"NATUREZA"_s);
        if (pad && txt(d, u"NF"_s).isEmpty())
            stop(u"Nota Fiscal não pode ficar em Branco !!!"_s, u"NF"_s);
        if (txt(d, u"SERIE"_s).isEmpty() && (pad || screen_.columnShown(d, u"SERIE"_s)))
            stop(u"Serie da Nota Fiscal não pode ficar em Branco !!!"_s, u"SERIE"_s);
    }
    // 3. History is read-only.
    if (screen_.historyShown()) {
        // Unlike stop, this cancels the row first: no correction could make a history row
        // postable, so its changes are dropped.
        say(u"Não é Permitido Alterar Histórico !!!"_s, incorrect, ui::clRed);
        d.cancel();
        ui::quietAbort();
    }
    // 4. The date.
    if (d.fieldByName(u"DATA"_s).isNull() || !d.fieldByName(u"DATA"_s).asDate().isValid())
        stop(u"A Data não pode ficar em Branco !!!"_s, u"DATA"_s);
    // 5. The company and a number unique in it.
    const QString company = txt(d, u"EMPRESA"_s);
    // Both company checks depend on the EMPRESA column being shown; with it hidden, the company is
    // taken as it stands.
    if (screen_.columnShown(d, u"EMPRESA"_s)) {
        // A query that fails to open is treated like a company not found, so the post stops in
        // both cases.
        db::Query visible(&hub_.Tmp);
        if (!visible.open(u"select 1 from empresav where Descricao="_s + db::quote(company) + u" limit 1"_s) || visible.isEmpty())
            stop(nick + u", Nome da Empresa não Cadastrado na Tabela de Grupo de Empresas."_s, u"EMPRESA"_s, incorrect, u"OK"_s);
        // The lookup leaves out the row's own RECNO, or a stored header would find itself as its
        // duplicate. It needs both a number and a RECNO; a number drawn by this post does not
        // exist yet at this point.
        if (!txt(d, u"NUMERO"_s).isEmpty() && !txt(d, u"RECNO"_s).isEmpty()
            && !firstValue(hub_, u"select recno from "_s + state.TabelaCabecalho + u" where Empresa="_s + db::quote(company)
                                     + u" and Numero="_s + db::quote(txt(d, u"NUMERO"_s)) + u" and recno<>"_s
                                     + db::quote(txt(d, u"RECNO"_s)) + u" limit 1"_s)
                    .isEmpty())
            stop(nick + u", já existe um Lançamento com esse Número e Empresa, Impossível Duplicar !!!"_s, u"NUMERO"_s, incorrect,
                 u"OK"_s);
    }
    // 6-8. The party.
    const QString party = txt(d, u"CLIENTE"_s);
    // A kind in neither list, such as DevolucaoFornecedor or VendaCancelada, may be posted without
    // a party.
    static const QList<Kind> supplierSide{Kind::Compra, Kind::Frete, Kind::CompraConsignada, Kind::EntradaInterno,
                                          Kind::PedidoFornecedor};
    static const QList<Kind> customerSide{Kind::Venda, Kind::VendaConsignada, Kind::SaidaInterno, Kind::Orcamento,
                                          Kind::PrePedido, Kind::OS, Kind::Pedido};
    if (supplierSide.contains(kind) && party.isEmpty())
        stop(nick + u" o nome do Fornecedor não pode Ficar em Branco !!!"_s, u"CLIENTE"_s, incorrect, u"OK"_s);
    if (inHouse && screen_.columnShown(d, u"DESTINATARIO"_s) && txt(d, u"DESTINATARIO"_s).isEmpty())
        stop(nick + u" o nome do Cliente Cedente não pode Ficar em Branco !!!"_s, u"DESTINATARIO"_s, incorrect, u"OK"_s);
    if (customerSide.contains(kind) && party.isEmpty())
        stop(nick + u" nome do Cliente não pode Ficar em Branco !!!"_s, u"CLIENTE"_s, incorrect, u"OK"_s);
    // 9-10. Salesperson and CFOP are registered.
    const QString seller = txt(d, u"VENDEDOR"_s);
    // The name may be that of a salesperson or the trade name of a reseller; only when both tables
    // lack it does the post stop. An empty salesperson is accepted.
    if (!seller.isEmpty()
        && firstValue(hub_, u"select Nome from vendedor where Nome="_s + db::quote(seller) + u" limit 1"_s).isEmpty()
        && firstValue(hub_, u"select fantasia from revenda where fantasia="_s + db::quote(seller) + u" limit 1"_s).isEmpty())
        stop(nick + u" o Funcionário/Vendedor não Cadastrado !!!"_s, u"VENDEDOR"_s, incorrect, u"OK"_s);
    // Trimmed so that a column holding only spaces counts as having no CFOP and is not looked up.
    const QString cfop = txt(d, u"NATUREZA"_s).trimmed();
    if (!cfop.isEmpty()
        && firstValue(hub_, u"select codigo from natureza where codigo="_s + db::quote(cfop) + u" limit 1"_s).isEmpty())
        stop(nick + u" Natureza da Operação não Cadastrada !!!"_s, u"NATUREZA"_s, incorrect, u"OK"_s);
    // 13. Another year is confirmed.
    const QDate date = d.fieldByName(u"DATA"_s).asDate();
    // When the user declines, the date is cleared before the abort, so the next attempt stops at
    // step 4 until a date is entered.
    if (date.year() != QDate::currentDate().year()
        && !ask(nick + u", O Ano da data está diferente do ano atual. Confirma ?"_s, u"Responda-me"_s, ui::clYellow)) {
        d.fieldByName(u"DATA"_s).setNull();
        screen_.focusGrid(MovementScreen::Grid::Header, u"DATA"_s, false);
        ui::quietAbort();
    }
    // 11. The number, drawn in its own statement before the row is written.
    if (txt(d, u"NUMERO"_s).isEmpty() && kind != Kind::VendaCancelada) {
        // Drawn after the checks above, so a header they refuse does not use up a number. A
        // cancelled sale draws none.
        QString table;
        // The conversion is passed only while its choice is shown; otherwise the empty text
        // matches no entry of kNumberedConversions and the kind keeps its own sequence.
        const QString code = numberKind(kind, screen_.conversionShown() ? screen_.conversionChoice() : QString(),
                                        shell::cfg::text(hub_.settings, shell::cfg::VersaoEspecial) == u"PAF"_s, &table);
        const QString number = data::moduleOf(hub_).GeraNumero(company, code, table, screen_.tillSuffix());
        if (number.isEmpty())
            stop(nick + u", não foi possível gerar o número do documento !!!"_s, u"NUMERO"_s);
        // Once set, the number survives a failed write: the next attempt finds NUMERO filled and
        // draws nothing, while drawnNumber still tells writeHeader that this is a new inclusion to
        // audit.
        d.fieldByName(u"NUMERO"_s).setAsString(number);
        // Audited with the row it numbers (writeHeader), in its transaction.
        p_->drawnNumber = number;
        p_->drawnAudit = u"Inclusão de "_s + number + u" Fornecedor/Cliente="_s + party + u" Nota Fiscal="_s + txt(d, u"NF"_s);
    }
    // The sums of the lines that 12 and 16 need, in one read; a header
    // numbered by this post has no lines yet.
    const data::DocumentKind* stored = data::documentKindOfTipo(txt(d, u"TIPO"_s));
    const db::Query& lines = Detalhe();
    // The IPI is summed only when the row has a commission to work out and the line grid is open,
    // knows VLIPI and is not being edited. Otherwise it counts as 0.
    const bool ipiWanted = d.hasField(u"VLCOMISSAO"_s) && lines.isOpen() && lines.hasField(u"VLIPI"_s)
                           && lines.state() == db::DatasetState::Browse;
    // Goes by the kind stored in TIPO, not by the one on the screen, and by whether TOTAL differs
    // from the value VendaBeforeEdit remembered.
    const bool creditWanted = stored && stored->chargesCustomer() && shell::ParseFloatText(txt(d, u"TOTAL"_s)) != remembered.TotalAnterior;
    double ipi = 0, linesTotal = 0;
    // Skipping the read leaves both sums at 0, which is what a header with no lines would give.
    if ((ipiWanted || creditWanted) && !(inserting && !p_->drawnNumber.isEmpty() && txt(d, u"NUMERO"_s) == p_->drawnNumber)) {
        QStringList sums;
        if (ipiWanted)
            sums << u"vlipi"_s;
        if (creditWanted)
            sums << u"total"_s;
        // The sums come back in the order asked for, vlipi before total. That is why the first is
        // taken as the IPI and the last as the total; when only one was asked for, first and last
        // are the same element.
        const std::vector<double> s = lineSums(hub_, state.TabelaDetalhe, txt(d, u"NUMERO"_s), company, sums);
        ipi = ipiWanted ? s.front() : 0;
        linesTotal = creditWanted ? s.back() : 0;
    }
    // 12. The commission on the goods without IPI.
    if (d.hasField(u"VLCOMISSAO"_s)) {
        remembered.SomaIpi = ipi;
        // With COMISSAO 5, TOTAL 1100 and IPI 100, the commission is 5 * (1100 - 100) / 100 = 50.
        // An amount that is not finite, or equals the one already there, is not stored.
        const double amount = num(d, u"COMISSAO"_s) * (num(d, u"TOTAL"_s) - ipi) / 100;
        if (std::isfinite(amount) && amount != num(d, u"VLCOMISSAO"_s))
            d.fieldByName(u"VLCOMISSAO"_s).setAsFloat(amount);
    }
    // 14. A service order's freight is a share of its total.
    if (kind == Kind::OS && d.hasField(u"ICMSFRETE"_s)) {
        const double total = num(d, u"TOTAL"_s);
        // A given ICMSFRETE amount leads and FRETE is worked out as its percentage: 30 on a total
        // of 600 gives 5. Without an amount the percentage leads: 5 on 600 gives 30. Once that
        // amount is filled, later posts take the first way, so a total raised to 1200 turns the
        // percentage into 2.5. A total of 0 leaves FRETE alone, which avoids a division by zero.
        if (num(d, u"ICMSFRETE"_s) > 0) {
            if (total != 0)
                d.fieldByName(u"FRETE"_s).setAsFloat(num(d, u"ICMSFRETE"_s) * 100 / total);
        } else {
            d.fieldByName(u"ICMSFRETE"_s).setAsFloat(shell::RoundByPrecision(2, total * num(d, u"FRETE"_s) / 100));
        }
    }
    // 15.
    if (inserting) {
        // These may still hold the values of a row visited before. writeHeader reads an empty
        // party or company as "none known before", so a new header does not drag the ledger rows
        // or lines of another document along.
        remembered.VendedorAnterior.clear();
        remembered.NFAnterior.clear();
        remembered.ClienteAnterior.clear();
        remembered.EmpresaAnterior.clear();
    }
    // 16. The customer's credit when the total changed.
    if (creditWanted)
        DividaPendente(party, linesTotal);
}

// ------------------------------------------------------------------ after the row is written

// ------------------------------------------------------------------ the write of the row

namespace internal {

namespace {

// The line break parts code and company, and recostUpdates splits the key on it again; the text
// before the first break is the code.
QString productKey(const QString& code, const QString& company) { return code + u'\n' + company; }

// The cost columns of a product row read for update.
ProductCost costColumnsOf(const data::RowValues& row)
{
    ProductCost c;
    c.PrecoCusto = internal::number(row, u"PRECOCUSTO"_s);
    c.CustoMedio = internal::number(row, u"CUSTOMEDIO"_s);
    c.PrecoCustoAntigo = internal::number(row, u"PRECOCUSTOANTIGO"_s);
    c.PrecoCompra = internal::number(row, u"PRECOCOMPRA"_s);
    c.Saldo = internal::number(row, u"SALDO"_s);
    // Only the first ten characters are read, the date part of an ISO moment. A null or unreadable
    // value gives an invalid QDate.
    c.Atualizado = QDate::fromString(internal::text(row, u"ATUALIZADO"_s).left(10), Qt::ISODate);
    c.Validade = QDate::fromString(internal::text(row, u"VALIDADE"_s).left(10), Qt::ISODate);
    return c;
}

} // namespace

std::vector<data::RowLock> recostLocks(const RecostInput& in)
{
    // Lists each product and company once, in the order of the lines. recostUpdates calls this
    // again and matches the locked rows to it by position, so the result must depend on the input
    // alone. recostInput reads the lines by code, so posts sharing products ask for them in the
    // same order.
    std::vector<data::RowLock> locks;
    QStringList seen;
    for (const data::RowValues& line : in.lines) {
        const QString key = productKey(text(line, u"CODIGO"_s), text(line, u"EMPRESA"_s));
        if (seen.contains(key))
            continue;
        seen << key;
        // The locked rows are the source of all product values used in the re-costing. A column
        // read by costColumnsOf or recostUpdates has to be in this list.
        locks.push_back({u"estoque"_s, {{u"codigo"_s, text(line, u"CODIGO"_s)}, {u"empresa"_s, text(line, u"EMPRESA"_s)}},
                         u"recno,PrecoCusto,CustoMedio,PrecoCustoAntigo,PrecoCompra,Saldo,Atualizado,Validade,TipoProduto,"
                         u"unidade,pis,cofins"_s});
    }
    return locks;
}

std::vector<data::RowValues> recostUpdates(const RecostInput& in, const std::vector<data::RowValues>& locked, QStringList& skipped)
{
    // Cleared on entry, so calling it again with the same list does not report a product twice
    // over.
    skipped.clear();
    // The worth of the whole purchase, handed to the cost of each line. Lines of 10 at 5 and 2 at
    // 25 give 100. A line whose product is not finite is left out, or it would spoil the sum for
    // all the others.
    double goods = 0;
    for (const data::RowValues& line : in.lines) {
        const double v = number(line, u"QTDE"_s) * number(line, u"PRECOVENDA"_s);
        if (std::isfinite(v))
            goods += v;
    }
    // Each product as it stands, line after line (a product bought on two
    // lines is averaged twice, in line order).
    QHash<QString, data::RowValues> rows;
    // current moves on with each line, while original stays as read so that the end result can be
    // compared with it.
    QHash<QString, ProductCost> current, original;
    QHash<QString, double> recipeCost;
    QStringList order;
    const std::vector<data::RowLock> locks = recostLocks(in);
    for (size_t i = 0; i < locks.size() && i < locked.size(); ++i) {
        const QString key = productKey(text(locks[i].key, u"codigo"_s), text(locks[i].key, u"empresa"_s));
        // A product without a row, or one that is a service, never enters rows; its lines are
        // passed over further down, though they still count in goods.
        if (locked[i].isEmpty() || text(locked[i], u"TIPOPRODUTO"_s) == u"Serviço"_s)
            continue;
        rows.insert(key, locked[i]);
        current.insert(key, costColumnsOf(locked[i]));
        original.insert(key, costColumnsOf(locked[i]));
        order << key;
    }
    // Every stored line was costed by its own post: a product on one line
    // has its cost replaced; one on several is averaged again, line after line.
    QHash<QString, int> linesOf;
    for (const data::RowValues& line : in.lines)
        ++linesOf[productKey(text(line, u"CODIGO"_s), text(line, u"EMPRESA"_s))];
    for (const data::RowValues& line : in.lines) {
        const QString code = text(line, u"CODIGO"_s);
        const QString key = productKey(code, text(line, u"EMPRESA"_s));
        if (!rows.contains(key))
            continue;
        const data::RowValues& product = rows[key];
        PurchaseCostInput cost = purchaseCostInput(in.header, line, product, goods);
        // Turns the line's unit into the product's. It stays 1 when the two units are the same
        // text; a box of twelve for a product kept by the piece gives 12.
        double relacao = 1;
        if (text(line, u"UNIDADE"_s) != text(product, u"UNIDADE"_s)) {
            // Only this line is passed over: another line of the same product in a known unit is
            // still costed. The caller audits the codes after the commit.
            if (!in.relations.contains(text(line, u"UNIDADE"_s))) {
                // No unit row: no unit cost can be told for this product.
                skipped << code;
                continue;
            }
            relacao = in.relations.value(text(line, u"UNIDADE"_s));
            cost.relacao = relacao;
        }
        // No value means that no cost could be worked out, and the product keeps what the earlier
        // lines left it with.
        const std::optional<double> newCost = CalculaNovoCusto(cost);
        if (!newCost)
            continue;
        CostUpdate u;
        u.caller = CostCaller::HeaderPost;
        u.newCost = *newCost;
        // Counted in the product's own unit: 2 boxes with a relation of 12 are 24 pieces.
        u.quantity = cost.Qtde * relacao;
        u.itemPrice = cost.PrecoVenda;
        u.itemDate = QDate::fromString(text(line, u"DATA"_s).left(10), Qt::ISODate);
        u.workingDate = in.workingDate;
        u.balanceMethod = in.balanceMethod;
        u.costFollows = in.costFollows;
        u.rateioDesconto = in.apportionment;
        if (linesOf.value(key) == 1)
            u.postedQuantity = u.quantity;
        // The result is put back so that the next line of the same product starts from it. For the
        // recipe cost the last line wins.
        current[key] = applyNewCost(current[key], u);
        recipeCost[key] = *newCost;
    }
    std::vector<data::RowValues> updates;
    // Follows the order of the locks, since a QHash has no dependable order of its own.
    for (const QString& key : order) {
        const ProductCost& was = original[key];
        const ProductCost& is = current[key];
        data::RowValues set;
        costColumns(was, is, set);
        // Set whenever a cost was worked out, even if the other cost columns end up as they were,
        // so such a product still gets an update.
        if (in.recipes && recipeCost.contains(key))
            set.insert(u"kitprima"_s, recipeCost.value(key));
        if (set.isEmpty())
            continue;
        // Added only after the test for an empty set; with the key already in it, the set would
        // never be empty and unchanged products would be written too.
        set.insert(u"codigo"_s, key.section(u'\n', 0, 0));
        set.insert(u"empresa"_s, key.section(u'\n', 1));
        updates.push_back(set);
    }
    return updates;
}

} // namespace internal

RecostInput TEstoqueArq::recostInput(bool apportionment)
{
    // Collects all that the re-costing needs outside the locked product rows, so that
    // recostUpdates itself makes no query while the transaction is open. It throws db::Error when
    // the lines cannot be read: writeHeader then refuses the post, and recostPurchase reports it
    // and returns.
    RecostInput in;
    const db::Query& venda = Venda();
    in.header = rowValues(venda);
    in.apportionment = apportionment;
    in.workingDate = shell::ParseDateText(shell::cfg::text(hub_.settings, shell::cfg::DataDisplay));
    in.balanceMethod = shell::cfg::isOn(hub_, shell::cfg::networkOption::metodocalculocustomedio);
    in.costFollows = shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor);
    in.recipes = !remembered.KitPrimaVazia;
    db::Query lines(&hub_.ZivaraRede);
    if (!hub_.sql().OpenQueryRetrying(lines, hub_.ZivaraRede,
                                      u"select qtde,precovenda,mva,unidade,codigo,empresa,icmssubstituicao,vldesconto,vlacrescimo,ipi,"
                                      u"total,icms,data from vendadet where empresa="_s
                                          + db::quote(txt(venda, u"EMPRESA"_s)) + u" and numero="_s
                                          + db::quote(txt(venda, u"NUMERO"_s)) + u" order by codigo"_s,
                                      false))
        throw db::Error(lines.lastErrorText().isEmpty() ? std::string("the purchase's lines cannot be read")
                                                        : lines.lastErrorText().toStdString());
    for (lines.first(); !lines.eof(); lines.next()) {
        in.lines.push_back(rowValues(lines));
        const QString unit = txt(lines, u"unidade"_s);
        // A unit with no row is not entered in relations, and its absence is what makes
        // recostUpdates skip the line. A unit that was found is read once, however many lines use
        // it.
        if (!in.relations.contains(unit)) {
            const QString r = firstValue(hub_, u"select relacao from unidade where descricao="_s + db::quote(unit) + u" limit 1"_s);
            if (!r.isEmpty())
                in.relations.insert(unit, shell::ParseFloatText(r));
        }
    }
    return in;
}

std::uint64_t TEstoqueArq::writeHeader(db::Query& d)
{
    // Gathers the header and all that follows it into one DocumentRecord before anything is
    // written, then hands it to data::post. It returns the RECNO of a new header and 0 for a
    // stored one, and aborts if the write fails. VendaBeforePost must have run first, since the
    // number and the remembered values come from there.
    const QString nick = nickname(hub_);
    const bool inserting = d.state() == db::DatasetState::Insert;
    const QString number = txt(d, u"NUMERO"_s), company = txt(d, u"EMPRESA"_s), party = txt(d, u"CLIENTE"_s);
    const QString nf = txt(d, u"NF"_s);
    const data::DocumentKind& kind = data::documentKind(screen_.kind());
    const QString stored = txt(d, u"TIPO"_s);
    const QString moment = shell::DateTimeTextToSql(shell::cfg::text(hub_.settings, shell::cfg::DataHoraDisplay));
    // The conversion answers with the text "null" when the working date and time cannot be read;
    // the machine's clock is used then.
    const QString now = moment == u"null"_s ? QDateTime::currentDateTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) : moment;
    // With several companies a number alone does not identify a document, so the keys below add
    // the company.
    const bool several = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;

    // The row: a new header whole, a stored one its changed columns.
    data::DocumentRecord r;
    r.kind = kind.code.toString();
    r.numero = number;
    r.empresa = company;
    r.headerTable = tableOf(d, state.TabelaCabecalho);
    const data::RowValues row = rowValues(d);
    const QStringList changed = d.changedFields();
    for (const QString& column : changed)
        r.header.insert(column.toUpper(), row.value(column.toUpper()));
    // The row's key is never written as a column; a stored header is addressed through headerRecno
    // instead.
    r.header.remove(u"RECNO"_s);
    if (!inserting)
        r.headerRecno = txt(d, u"RECNO"_s);

    // What follows the header into its cash rows, ledger rows and lines,
    // and a purchase's costs. A customer or company is changed only from
    // one known before.
    const bool sellerChanged = seller(d) != remembered.VendedorAnterior;
    // An empty old NF counts here, unlike the party and the company below: a header that gets its
    // first NF has changed, and its ledger rows must learn it.
    const bool nfChanged = nf != remembered.NFAnterior;
    const bool partyChanged = !remembered.ClienteAnterior.isEmpty() && party != remembered.ClienteAnterior;
    const bool companyChanged = !remembered.EmpresaAnterior.isEmpty() && company != remembered.EmpresaAnterior;
    const QString oldCompany = remembered.EmpresaAnterior, oldNf = remembered.NFAnterior, oldParty = remembered.ClienteAnterior;
    db::Query& ledger = dataset(u"RecPag"_s);
    // The rows the ledger grid holds, read again as they stand.
    if ((nfChanged || partyChanged || companyChanged) && ledger.isOpen())
        hub_.sql().OpenQueryRetrying(ledger, hub_.ZivaraRede, ledger.sql, false);
    const QString itemTable = tableOf(Detalhe(), state.TabelaDetalhe);
    const data::DocumentKind* storedKind = data::documentKindOfTipo(stored);
    // The salesperson is carried into the cash book only for a row stored as a sale, under a
    // screen kind that keeps cash rows, and where the table exists.
    if (sellerChanged && storedKind && storedKind->id == Kind::Venda && kind.cashBook
        && hub_.sql().TableExists(hub_.ZivaraRede, u"select recno from caixa limit 0"_s)) {
        data::RowValues key;
        if (several)
            key.insert(u"Empresa"_s, company);
        // Matched by the start of Documento, because cash rows may carry an instalment suffix
        // behind the number.
        r.changes.push_back({u"caixa"_s, key, {{u"Documento"_s, db::likeText(number) + u"%"_s}}, {{u"Vendedor"_s, seller(d)}}});
    }
    QStringList audits;
    if ((nfChanged || partyChanged || companyChanged) && ledger.isOpen() && kind.ledger) {
        // Decides whether the documents are rewritten at all. With it false, a change of NF alone
        // leaves the ledger rows as they are, and only a new party or company touches them.
        const bool occurrences = nf.isEmpty() || shell::cfg::isOn(hub_, shell::cfg::networkOption::movnotafiscalalterafinanceiro);
        for (ledger.first(); !ledger.eof(); ledger.next()) {
            const QString document = txt(ledger, u"DOCUMENTO"_s);
            // Only the document's own rows: never a current-account
            // settlement the grid shows beside them.
            if (!document.startsWith(number) && (oldNf.isEmpty() || !document.startsWith(oldNf))
                && (nf.isEmpty() || !document.startsWith(nf)))
                continue;
            const QString suffix = instalmentSuffix(document);
            data::RowValues set;
            if (occurrences) {
                // With number 500, NF 77 and ledger document "500-F02", the occurrence becomes
                // "77-F02", while the ledger row keeps "500-F02" and takes 77 in its nf column.
                // With the NF removed, the occurrence goes back to "500-F02".
                r.changes.push_back({u"ocorreu"_s, {{u"documento"_s, document}}, {}, {{u"documento"_s, (nf.isEmpty() ? number : nf) + suffix}}});
                set.insert(u"DOCUMENTO"_s, number + suffix);
                set.insert(u"nf"_s, nf);
                set.insert(u"datahoraatualizado"_s, now);
            }
            if (partyChanged && txt(ledger, u"CLIENTE"_s) != party) {
                // Held as pairs of title and detail and written only after the commit, so a failed
                // post leaves no trace of a change that did not happen.
                audits << u"Alteração Cliente"_s << u"Alteração de Cliente ["_s + oldParty + u"] para ["_s + party + u"] em "_s + number;
                set.insert(u"CLIENTE"_s, party);
                set.insert(u"operador"_s, nick);
                set.insert(u"datahoraatualizado"_s, now);
            }
            if (companyChanged && txt(ledger, u"EMPRESA"_s) != company) {
                audits << u"Alteração Empresa"_s << u"Alteração de Empresa ["_s + oldCompany + u"] para ["_s + company + u"] em "_s + number;
                set.insert(u"EMPRESA"_s, company);
                set.insert(u"operador"_s, nick);
                set.insert(u"datahoraatualizado"_s, now);
            }
            // Keyed by the RECNO of the ledger row, in the table the grid was filled from. A row
            // with nothing to change adds no write.
            if (!set.isEmpty())
                r.changes.push_back({ledgerFromHistory() ? u"hstconta"_s : u"recpag"_s, {{u"recno"_s, txt(ledger, u"RECNO"_s)}}, {}, set});
        }
    }
    // The lines take a new date, and a new company, of a stored header; a
    // header that changed neither leaves them as they are.
    const bool redated = !inserting && changed.contains(u"DATA"_s, Qt::CaseInsensitive);
    const bool linesMoved = several && companyChanged && !oldCompany.isEmpty();
    const QJsonValue date = row.value(u"DATA"_s);
    if (redated) {
        data::RowValues key{{u"Numero"_s, number}};
        if (several)
            key.insert(u"Empresa"_s, company);
        r.changes.push_back({itemTable, key, {}, {{u"Data"_s, date}}});
    }
    // The lines still stand under the old company, where the change above, keyed by the new one,
    // does not find them. So this one carries the date as well as the company.
    if (linesMoved)
        r.changes.push_back({itemTable, {{u"Numero"_s, number}, {u"Empresa"_s, oldCompany}}, {}, {{u"Data"_s, date}, {u"Empresa"_s, company}}});

    // 5. A purchase's costs follow its freight, surcharge and discount, and
    // lose what one of them brought when it is taken off; a post that only
    // shows the lines' totals re-costs nothing.
    const auto spread = [&](const QString& column) {
        // Freight lowered from 50 to 0 is no longer above zero, but it is a changed column, so the
        // costs are worked out again without it.
        return num(d, column) > 0 || (!inserting && changed.contains(column, Qt::CaseInsensitive));
    };
    const bool recost = shell::cfg::isOn(hub_, shell::cfg::networkOption::CustoMudaValor) && stored == kindCode(Kind::Compra)
                        && !p_->refreshingTotals
                        && (spread(u"FRETE"_s) || spread(u"ACRESCIMOTOTAL"_s) || spread(u"DESCONTOTOTAL"_s));
    RecostInput costs;
    if (recost) {
        // Its costs cannot follow lines that cannot be read: the header is
        // not written without them.
        try {
            costs = recostInput(false);
        } catch (const db::Error& e) {
            refuse(shell::CheckUnread(u"vendadet"_s, QString::fromUtf8(e.what())), u"Atenção"_s, ui::clRed, u"ERRO"_s);
        }
        // The costs must follow the values being posted, so the row read at the start of this
        // method replaces the header that recostInput took.
        costs.header = row;
    }
    // A new header's inclusion is audited with its row.
    const bool drawn = inserting && !p_->drawnNumber.isEmpty() && number == p_->drawnNumber;
    QStringList skipped;
    data::PostResult result;
    db::crashPoint("cabecalho.inicio");
    // The callback receives the locked product rows in the order of recostLocks and completes the
    // record from them, so the costs rest on balances that are held until the write ends.
    const bool written = data::post(
        data::moduleOf(hub_), kind, recost ? recostLocks(costs) : std::vector<data::RowLock>(),
        std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
            // Works on a copy, so r stays as laid out above and can be examined again after the
            // write.
            data::DocumentRecord laid = r;
            if (recost)
                laid.custos = recostUpdates(costs, locked, skipped);
            return laid;
        }),
        {.audit = u"Movimento"_s,
         .subject = u"Falha ao gravar "_s + number,
         .steps = "cabecalho",
         .doneAudit = drawn ? u"Inclusão "_s + number : QString(),
         .doneDetail = drawn ? p_->drawnAudit : QString()},
        &result);
    // drawnNumber is left in place here, so a second attempt is still audited as an inclusion.
    if (!written) {
        say(nick + u", não foi possível gravar o Movimento, nada foi alterado: "_s
                + serverText(data::moduleOf(hub_).lastWriteError),
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        ui::quietAbort();
    }
    db::crashPoint("cabecalho.committed");
    if (drawn)
        p_->drawnNumber.clear();
    const auto ledgerTable = [](const QString& table) {
        return table.compare(u"recpag"_s, Qt::CaseInsensitive) == 0 || table.compare(u"hstconta"_s, Qt::CaseInsensitive) == 0;
    };
    // True only for a header numbered by this post whose write touched neither recpag nor
    // hstconta. VendaAfterPost passes it once to Debitos.
    p_->headerNumbered = drawn && result.headerRecno != 0 && r.recpag.empty()
                         && std::none_of(r.changes.begin(), r.changes.end(), [&](const data::RowChange& c) { return ledgerTable(c.table); })
                         && std::none_of(r.inserts.begin(), r.inserts.end(), [&](const data::RowInsert& i) { return ledgerTable(i.table); });
    for (qsizetype i = 0; i + 1 < audits.size(); i += 2)
        hub_.auditLog().WriteAuditLog(audits[i], audits[i + 1]);
    for (const QString& code : skipped)
        hub_.auditLog().WriteAuditLog(u"Movimento"_s, u"Custo não recalculado em "_s + number + u": unidade do produto "_s + code
                                                          + u" sem relação cadastrada"_s);
    // Tells VendaAfterPost to rebuild the line grid, which still shows the lines under the old
    // company.
    p_->headerLinesMoved = linesMoved;
    return inserting ? result.headerRecno : 0;
}

// ------------------------------------------------------------------ after the row is written

void TEstoqueArq::VendaAfterPost(db::Query& d)
{
    const Kind kind = screen_.kind();
    const QString nick = nickname(hub_);
    const QString number = txt(d, u"NUMERO"_s), company = txt(d, u"EMPRESA"_s);
    const QString nf = txt(d, u"NF"_s);

    // 1.
    remembered.UltimaSerie = txt(d, u"SERIE"_s);
    // For this series the next NF is proposed from the digits of the one just posted: "000123"
    // gives 124.
    if (remembered.UltimaSerie == u"D1"_s)
        remembered.ProximaNF = shell::ParseIntegerText(shell::KeepDigits(nf)) + 1;
    screen_.setStatusText(0, u"Gravado"_s);

    // 2-3, 5 and 7 went with the row (writeHeader): the lines moved to
    // another company are shown again.
    if (std::exchange(p_->headerLinesMoved, false)) {
        // The flag is taken and reset in one step, so a later post does not rebuild the grid for
        // nothing. The new company then becomes the remembered one; otherwise the next post of
        // this row would see it as changed again.
        screen_.MontaDetalhe();
        remembered.EmpresaAnterior = company;
    }
    // 4.
    remembered.NFAnterior.clear();
    // An empty party means "none known" to writeHeader, so posting the same row again does not
    // repeat the change in the ledger.
    remembered.ClienteAnterior.clear();
    remembered.VendedorAnterior.clear();
    Debitos(screen_.ledgerOrderField(), std::exchange(p_->headerNumbered, false));
    // 6. The freight as a payable, once.
    if (num(d, u"FRETE"_s) > 0 && !(kind == Kind::DevolucaoFornecedor || kind == Kind::OS || kind == Kind::Venda)
        && !freightPayableWritten(hub_, number, company)
        && ask(nick + u", Deseja Lançar o valor do Frete para Contas a Pagar ?"_s, u"Responda-me"_s, ui::clYellow)) {
        // The question comes last in the condition, so the user is asked only when a payable is
        // really due and not yet written. The header is already committed, so the abort takes
        // nothing back; it ends this handler before steps 8 and 9.
        screen_.FretePagar(shell::RoundToDecimals(num(d, u"FRETE"_s)), u"Pagamento Frete Doc.: "_s + number);
        ui::quietAbort();
    }
    // 8. A list filtered by recno keeps showing the row posted.
    const QString recno = txt(d, u"RECNO"_s);
    // The text is appended to an existing SQL condition, so an empty filter must stay empty. The
    // quotes around the value keep 12 from being taken as present because 123 is.
    if (!state.FiltroRecnos.isEmpty() && !recno.isEmpty()) {
        const QString condition = u" or Recno="_s + db::quote(recno);
        if (!state.FiltroRecnos.contains(condition))
            state.FiltroRecnos += condition;
    }
    // 9. A consignment's link to its returns, then the list on this row.
    if (kind == Kind::VendaConsignada && screen_.CriaRelacaoDevolucaoConsignacao(company, number, u"x"_s)
        && d.isOpen() && d.state() == db::DatasetState::Browse) {
        // Reopening the list loses its position, so the posted row is found again by its RECNO. It
        // is done only in Browse, where no edit is pending that the reopening could drop.
        hub_.sql().OpenQueryRetrying(d, hub_.ZivaraRede, d.sql, false);
        if (!recno.isEmpty())
            d.locate(u"RECNO"_s, {recno});
    }
}

QString TEstoqueArq::seller(const db::Query& d) const { return txt(d, u"VENDEDOR"_s); }

void TEstoqueArq::recostPurchase(bool apportionment)
{
    // Works out the costs of the current purchase without posting its header: the record carries
    // only the kind and the product updates. Failures are reported and the method returns instead
    // of aborting, so the caller goes on.
    const db::Query& venda = Venda();
    if (!venda.isOpen() || venda.isEmpty())
        return;
    RecostInput in;
    try {
        in = recostInput(apportionment);
    } catch (const db::Error& e) {
        // No write follows that would carry this audit, so the failure is recorded here on its
        // own.
        hub_.auditLog().WriteAuditLog(u"Movimento"_s, QString::fromUtf8(e.what()));
        say(shell::CheckUnread(u"vendadet"_s, QString::fromUtf8(e.what())), u"Atenção"_s, ui::clRed, u"ERRO"_s);
        return;
    }
    QStringList skipped;
    const bool written = data::post(data::moduleOf(hub_), data::documentKind(Kind::Compra), recostLocks(in),
               std::function<data::DocumentRecord(const std::vector<data::RowValues>&)>([&](const std::vector<data::RowValues>& locked) {
                   data::DocumentRecord r;
                   r.kind = data::kind::Purchase;
                   // Run inside the write, on the rows as locked; skipped is filled here and read
                   // only once the write has succeeded.
                   r.custos = recostUpdates(in, locked, skipped);
                   return r;
               }),
               {.audit = u"Movimento"_s});
    if (!written) {
        say(nickname(hub_) + u", os custos não foram recalculados, nada foi alterado: "_s + serverText(data::moduleOf(hub_).lastWriteError),
            u"Atenção"_s, ui::clRed, u"ERRO"_s);
        return;
    }
    for (const QString& code : skipped)
        hub_.auditLog().WriteAuditLog(u"Movimento"_s, u"Custo não recalculado em "_s + txt(venda, u"NUMERO"_s)
                                                          + u": unidade do produto "_s + code + u" sem relação cadastrada"_s);
}

} // namespace stock
