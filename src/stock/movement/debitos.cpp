// The receivables or payables of the document under the cursor, and what
// follows the cursor from one document to the next.
#include "stock/movement/internal.h"
#include "data/ledger.h"
#include "finance/api/paymentlayout.h"
#include "platform/db/sqltext.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock {

namespace {

// The ledger kinds a document of a stored kind shows: receivables for the
// customer documents, payables for purchases and supplier orders.
QString kindCondition(const QString& tipo)
{
    static const QStringList receivable{u"0"_s, u"1"_s, u"5"_s, u"6"_s, u"8"_s, u"A"_s, u"D"_s, u"U"_s};
    static const QStringList payable{u"2"_s, u"4"_s, u"F"_s};
    if (receivable.contains(tipo))
        return u"(tipo=2 or tipo=4 or tipo=8) and "_s;
    if (payable.contains(tipo))
        return u"(tipo=1 or tipo=3) and "_s;
    return {};
}

QString startsWith(const QString& text) { return u"Documento like '"_s + db::likeEscape(text) + u"%'"_s; }

} // namespace

void TEstoqueArq::Debitos(const QString& orderField, bool numbered)
{
    db::Query& r = dataset(u"RecPag"_s);
    const db::Query& v = Venda();
    const QString order = orderField.isEmpty() ? u"Documento"_s : orderField;
    const bool header = v.isOpen() && !v.isEmpty();
    const QString number = header ? internal::txt(v, u"NUMERO"_s) : QString();
    p_->ledgerFromHistory = false;
    if (number.isEmpty()) {
        hub_.sql().OpenQueryRetrying(r, hub_.ZivaraRede, u"select * from recpag limit 0,0"_s, false);
        screen_.ledgerOpened();
        return;
    }
    const QString kinds = kindCondition(internal::txt(v, u"TIPO"_s));
    const QString party = u"Cliente="_s + db::quote(internal::txt(v, u"CLIENTE"_s)) + u" and "_s;
    const QString company = u"Empresa="_s + db::quote(internal::txt(v, u"EMPRESA"_s)) + u" and "_s;
    const QString nf = internal::txt(v, u"NF"_s);
    const auto found = [&](const QString& table, const QString& condition) {
        return hub_.sql().OpenQueryRetrying(r, hub_.ZivaraRede,
                                            u"select * from "_s + table + u" where "_s + condition + u" order by "_s + order, false)
               && !r.isEmpty();
    };
    if (screen_.historyShown()) {
        const QString byNumber = nf.isEmpty() ? startsWith(number) : u"("_s + startsWith(number) + u" or "_s + startsWith(nf) + u")"_s;
        p_->ledgerFromHistory = found(u"hstconta"_s, party + company + kinds + byNumber);
        if (!p_->ledgerFromHistory)
            found(u"recpag"_s, party + company + kinds + byNumber);
    } else {
        // The in-house edition finds a document's rows whoever they are made out to.
        const bool inHouse = shell::cfg::text(hub_.settings, shell::cfg::NomeModulo) == u"MORVEKHAUS"_s;
        bool any = !numbered && found(u"recpag"_s, (inHouse ? QString() : party) + company + kinds + startsWith(number));
        if (!any && !nf.isEmpty())
            any = found(u"recpag"_s, party + company + kinds + startsWith(nf));
        else if (!any && !numbered)
            any = p_->ledgerFromHistory = found(u"hstconta"_s, party + company + kinds + startsWith(number));
        // A sale settled on the customer's current account: the account row
        // whose history holds it (or, written before the histories were kept,
        // whose amount is the sale's).
        if (!any)
            found(u"recpag"_s, party + company + u"Documento="_s + db::quote(data::ledger::CustomerAccount) + u" and ("_s
                                   + finance::accountReferenceSql(number) + u" or valorprevisto="_s
                                   + db::sqlNumber(internal::num(v, u"TOTAL"_s)) + u")"_s);
    }
    screen_.ledgerOpened();
}

bool TEstoqueArq::ledgerFromHistory() const { return p_->ledgerFromHistory; }

void TEstoqueArq::ScrollVenda(db::Query&)
{
    shell::cfg::setText(hub_.settings, shell::cfg::PrecoCliente, QString());
    forgetDocumentReads();
    Debitos(screen_.ledgerOrderField());
    shell::cfg::setText(hub_.settings, shell::cfg::ClienteLiberado, u"F"_s);
    if (screen_.itemGridShown())
        screen_.MontaDetalhe();
    showItemCount(Detalhe().isOpen() ? Detalhe().recordCount() : 0);
}

void TEstoqueArq::showItemCount(int count)
{
    const QString marker = u"(Qtde Itens="_s;
    QString caption = screen_.caption();
    const qsizetype at = caption.indexOf(marker);
    if (at >= 0)
        caption.truncate(at);
    screen_.setCaption(caption + marker + QString::number(count)
                       + (screen_.historyShown() ? u") [ Histórico ]"_s : u")"_s));
}

} // namespace stock
