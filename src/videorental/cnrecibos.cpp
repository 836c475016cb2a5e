// The rental receipt: the titles rented with their planned return day, the
// total and how the rental was paid, 48 columns on the roll printer.
#include "data/documentkinds.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "pos/api/rawreceipt.h"
#include "shell/cfg.h"
#include "platform/ui/messagebox.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/context.h"
#include "shell/routines/conversions.h"
#include "videorental/cnbalcao.h"
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace videorental::internal {

namespace {

// An amount in 8 columns, right-aligned (never cut).
QString amount8(double v) { return pos::receipt::R(pos::receipt::N(v), 8); }
QString dashes() { return pos::receipt::rule(48); }

} // namespace

QStringList TCnBalcao::rentalReceipt(const QString& numero)
{
    namespace r = pos::receipt;
    const QString company = shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao);
    const bool multi = shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"S"_s;
    const QString where = (multi ? u" where empresa="_s + db::quote(company) + u" and Numero="_s : u" where Numero="_s)
                          + db::quote(numero);
    db::Query header(&hub_.ZivaraRede), lines(&hub_.ZivaraRede), ledger(&hub_.ZivaraRede), cash(&hub_.ZivaraRede);
    if (!header.open(u"select * from os"_s + where) || header.isEmpty()
        || !lines.open(u"select * from osdet"_s + where + u" order by Recno"_s))
        return {};
    const QString cliente = header.fieldByName(u"Cliente"_s).asString();
    QStringList out{u" "_s, u" "_s, QString(QChar(r::DC4)) + r::C(shell::cfg::text(hub_.settings, shell::cfg::NomeEmpresa), 48),
                    r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa1), 48),
                    r::C(shell::cfg::text(hub_.settings, shell::cfg::EnderecoEmpresa2), 48), dashes(),
                    shell::cfg::text(hub_.settings, shell::cfg::DataDisplay) + u"  Hora: "_s + HoraNow->text(),
                    u"Numero :"_s + numero + u"  Operador:"_s + NomeUsuario->text(), dashes(), u"Cliente :"_s + cliente,
                    dashes()};
    double total = 0, promotional = 0;
    int count = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString description = lines.fieldByName(u"Descricao"_s).asString().left(41);
        const QDateTime due = lines.fieldByName(u"InicioServico"_s).asDateTime();
        const QString code = lines.fieldByName(u"Codigo"_s).asString().trimmed();
        out << r::plain(description) + r::rule(42 - description.trimmed().size(), u'.') + u" "_s
                   + (due.isValid() ? due.toString(u"dd/MM"_s) : QString());
        out << code + r::blanks(11 - code.size()) + r::blanks(11)
                   + r::L(lines.fieldByName(u"Lote"_s).asString(), 10) + r::blanks(8)
                   + amount8(lines.fieldByName(u"PrecoVenda"_s).asFloat());
        total += lines.fieldByName(u"Total"_s).asFloat() + lines.fieldByName(u"VlDesconto"_s).asFloat();
        promotional += lines.fieldByName(u"VlDesconto"_s).asFloat();
        ++count;
    }
    out << dashes() << u"Itens Locados........:"_s + QString::number(count)
        << u"Total Locacao........: R$  "_s + amount8(total);
    if (promotional > 0)
        out << u"Desconto Promocional.: R$  "_s + amount8(promotional);
    out << dashes();
    // How it was paid. The receipt reads the payment state, it writes none:
    // a rental is payable on return only when the payment on return posted
    // it so and no ledger row paid it.
    ledger.open(u"select FormaPagamento,ValorPrevisto from recpag where Documento like "_s
                + db::quote(db::likeText(numero) + u"%"_s) + u" and Cliente="_s + db::quote(cliente) + u" order by Documento"_s);
    const bool onReturn = header.fieldByName(u"Observacao"_s).asString().contains(u"(Pagamento na Devolução)"_s)
                          && (!ledger.isOpen() || ledger.isEmpty());
    if (onReturn)
        out << u"Pagar na Devolucao...: R$  "_s + amount8(header.fieldByName(u"Total"_s).asFloat());
    else {
        out << u"      ***     Pagamento Antecipado    ****      "_s << u"------------   Forma de Pagamento   ------------"_s;
        // The ledger rows of the sale; without them, its cash-book rows.
        db::Query* paid = &ledger;
        if (!ledger.isOpen() || ledger.isEmpty()) {
            cash.open(u"select FormaPagamento,Valor from caixa where Empresa="_s + db::quote(company)
                      + u" and Documento like "_s + db::quote(db::likeText(numero) + u"-F%"_s) + u" order by Documento"_s);
            paid = &cash;
        }
        if (paid->isOpen())
            for (paid->first(); !paid->eof(); paid->next()) {
                const QString form = paid->field(0).asString().left(20);
                out << form + r::rule(20 - form.size(), u'.') + u":  R$  "_s + amount8(paid->field(1).asFloat());
            }
    }
    out << dashes();
    for (const auto line : {shell::cfg::Fiscal01, shell::cfg::Fiscal02, shell::cfg::Fiscal03})
        if (const QString text = shell::cfg::text(hub_.settings, line); !text.trimmed().isEmpty())
            out << r::plain(text);
    out << QString() << QString() << QString() << u"  ............................................  "_s
        << r::C(cliente, 48) << QString() << QString() << QString() << dashes() << r::C(u"Zivara - Locadora"_s, 48);
    for (int i = 0; i < 11; ++i)
        out << QString();
    return out;
}

void TCnBalcao::ImprimirLocacao(const QString& numero)
{
    const QStringList lines = rentalReceipt(numero);
    if (lines.isEmpty())
        return;
    pos::RawReceiptPrinter printer(hub_);
    printer.takeDefaultPrinter();
    printer.print(lines);
}

void TCnBalcao::ReimprimirLocacaoClick()
{
    PnUtil->hide();
    PnEstornar->findChild<QLabel*>(u"LbPnEstornar"_s)->setText(u"Reimprimir Locação"_s);
    NumVendaEstornar->setText(LastBuy->text().trimmed().mid(3, 11));
    showPopUp(PnEstornar, NumVendaEstornar);
}

void TCnBalcao::SigaReImprimirClick()
{
    PnEstornar->hide();
    const QString n = NumVendaEstornar->text().trimmed();
    const QString prefix = data::documentKind(data::MovementKind::OS).prefix.toString();
    const QString numero = prefix + n;
    db::Query row(&hub_.ZivaraRede);
    if (!row.open(u"select Numero,Cliente from os where Empresa="_s
                  + db::quote(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao)) + u" and Numero="_s
                  + db::quote(numero) + u" limit 1"_s)
        || row.isEmpty()) {
        ui::ShowMessageBox(u"A Locação de Número "_s + numero + u" não foi Encontrada "_s
                               + u"no Movimento de Estoque + Locação, Portanto não vai ser Re-Impressa."_s,
                           u"Atenção"_s);
        return;
    }
    if (ui::ShowMessageBox(u"Deseja realmente Re-Imprimir a Locação de Número "_s + row.field(0).asString() + u", "_s
                               + u"Cliente [ "_s + row.field(1).asString() + u" ]"_s,
                           u"Responda-me"_s, u"?"_s)
        != u"SIM"_s) {
        SomePanel();
        return;
    }
    LastBuy->setText(numero);
    ImprimirLocacao(numero);
    hub_.auditLog().WriteAuditLog(u"Reimpressão"_s, u"Reimprimir Locação ["_s + n + u"]"_s);
    SomePanel();
    DEntrada->setFocus();
}

} // namespace videorental::internal
