// Moving a document's goods to another company of the group: a purchase or
// an internal entry leaves its company as an internal exit and enters the
// other as an internal entry; any other document enters the chosen company
// as an internal entry, with its serial numbers. One transaction, the
// numbers drawn first.
#include "stock/movement/screen/transfer.h"
#include "stock/movement/screen/documentwrite.h"
#include "stock/movement/internal.h"
#include "data/genericodb.h"
#include "data/posting.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/form.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/context.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include "shell/cfg.h"

namespace stock::internal {

using namespace Qt::StringLiterals;

namespace {

// The line columns a transferred line carries; an exit-side copy leaves
// out the tax situation.
const QStringList kTransferLineColumns = {u"data"_s,      u"total"_s,         u"qtde"_s,       u"codigo"_s,
                                  u"descricao"_s, u"codigofornecedor"_s, u"unidade"_s, u"icms"_s,
                                  u"sittrib"_s,   u"precovenda"_s,    u"icmssubstituicao"_s, u"mva"_s,
                                  u"lucropresumido"_s, u"desconto"_s, u"vldesconto"_s, u"acrescimo"_s,
                                  u"vlacrescimo"_s, u"detalhada"_s};

// "insert into vendadet (...) select ..." of one source line under a new
// number, company and kind.
QString copyLine(const QString& recno, const QString& number, const QString& company, const QString& tipo, bool withTaxes)
{
    QStringList columns{u"numero"_s, u"empresa"_s, u"tipo"_s}, values{db::quote(number), db::quote(company), db::quote(tipo)};
    for (const QString& c : kTransferLineColumns) {
        if (!withTaxes && (c == u"icms"_s || c == u"sittrib"_s))
            continue;
        columns << c;
        values << c;
    }
    return u"insert into vendadet ("_s + columns.join(u',') + u") select "_s + values.join(u',')
           + u" from vendadet where recno="_s + db::quote(recno);
}

struct TransferLine {
    QString recno, code, factoryCode;
    double qtde = 0;
};

} // namespace

CompanyTransfer::CompanyTransfer(DocumentContext& screen) : screen_(screen)
{
    shell::HubContext& hub = screen_.documentHub();
    using namespace ui::layout;
    QFrame* pn = ui::panel(&screen_.documentWindow(), u"PnTransfere"_s);
    panel_ = pn;
    QLabel* title = ui::label(pn, u"LbTransfere"_s, u"Transferência de Produtos"_s);
    title->setAlignment(Qt::AlignCenter);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    QComboBox* exitCompany = ui::combo(pn, u"CbEmpresaTransfere"_s);
    QComboBox* entryCompany = ui::combo(pn, u"CbEmpresaEntrada"_s);
    for (QComboBox* c : {exitCompany, entryCompany})
        hub.lists().FillComboFromTable(c, hub.Tmp, u"empresav"_s, u"Descricao"_s, QString(), QString(), true, true);
    QLineEdit* customer = ui::edit(pn, u"EdClienteSaida"_s);
    QLineEdit* supplier = ui::edit(pn, u"EdFornecedorEntrada"_s);
    QComboBox* cfop = ui::combo(pn, u"CfopTransfere"_s);
    cfop->setEditable(true);
    cfop->setMaxVisibleItems(7);
    hub.lists().FillComboFromTable(cfop, hub.ZivaraRede, u"natureza"_s, u"Codigo"_s, QString(), QString(), true, true);
    QPushButton* captura1 = ui::button(pn, u"Captura1"_s, u"..."_s, Qt::NoFocus);
    QPushButton* captura2 = ui::button(pn, u"Captura2"_s, u"..."_s, Qt::NoFocus);
    for (QPushButton* b : {captura1, captura2}) {
        b->setToolTip(u"Ver Tabela de Clientes"_s);
        b->setFixedWidth(28);
    }
    QObject::connect(captura1, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { lookUp(false); }); });
    QObject::connect(captura2, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { lookUp(true); }); });
    QPushButton* go = ui::button(pn, u"TransfereSiga"_s, u"Enter"_s);
    QPushButton* esc = ui::button(pn, u"TransfereSaida"_s, u"Esc"_s);
    QObject::connect(go, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { run(); }); });
    QObject::connect(esc, &QPushButton::clicked, pn, [this] { ui::runGuarded([this] { screen_.leavePanels(); }); });
    Column{Margins{8, 8, 8, 8},
           Spacing{4},
           title,
           ui::layout::Grid{ui::label(pn, u"LbEmpresaTransfere"_s, u"Empresa Destino Saída"_s), exitCompany, br,
                ui::label(pn, u"LbEmpresaEntrada"_s, u"Empresa Destino Entrada"_s), entryCompany, br,
                ui::label(pn, u"LbClienteSaida"_s, u"Cliente Destino Saída"_s), customer, captura1, br,
                ui::label(pn, u"LbFornecedorEntrada"_s, u"Fornecedor Destino Entrada"_s), supplier, captura2, br,
                ui::label(pn, u"LbCfopTransfere"_s, u"CFOP"_s), cfop, ColumnStretch{1, 1}},
           Row{Stretch{}, go, esc}}
        .attachTo(pn);
    pn->resize(480, 230);
    pn->setFrameShape(QFrame::Box);
    pn->setAutoFillBackground(true);
    panelKeys(pn, esc);
    pn->hide();
}

void CompanyTransfer::open()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    if (screen_.historyShown())
        refuse(screen_.nickname() + u" Não é possível Transferir no Histórico !!!  Verifique Por Favor."_s, u"Atenção"_s, ui::clRed);
    const auto stop = [this](const QString& text) {
        say(screen_.nickname() + text, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        screen_.focusList();
        ui::quietAbort();
    };
    if (shell::cfg::text(hub.settings, shell::cfg::MultiEmpresa) == u"N"_s)
        stop(u" esta opção só pode ser usada se você usar Multi-Empresa."_s);
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        stop(u" não Existem Lançamentos para Transferir."_s);
    if (editing(v)) {
        v.post();
        screen_.refreshCurrentDocument();
    }
    const QString link = v.textOf(u"PLACA"_s).trimmed();
    if (!link.isEmpty() && !firstValue(hub, u"select numero from venda where numero="_s + db::quote(link) + u" limit 1"_s).isEmpty())
        stop(u", esta Saída Interna já Gerou uma Entrada Interna = "_s + link + u" !!!"_s);

    QWidget* pn = panel_;
    auto* exitCompany = pn->findChild<QComboBox*>(u"CbEmpresaTransfere"_s);
    auto* customer = pn->findChild<QLineEdit*>(u"EdClienteSaida"_s);
    const bool purchaseSide = screen_.documentKind() == Kind::Compra || screen_.documentKind() == Kind::EntradaInterno;
    for (const char* name : {"CbEmpresaEntrada", "LbEmpresaEntrada", "EdFornecedorEntrada", "LbFornecedorEntrada", "Captura2"})
        pn->findChild<QWidget*>(QString::fromLatin1(name))->setVisible(purchaseSide);
    customer->setText(v.textOf(u"CLIENTE"_s));
    pn->findChild<QLineEdit*>(u"EdFornecedorEntrada"_s)->setText(v.textOf(u"CLIENTE"_s));
    exitCompany->setEnabled(!purchaseSide);
    if (purchaseSide) {
        const QString company = v.textOf(u"EMPRESA"_s);
        if (exitCompany->findText(company) < 0)
            exitCompany->addItem(company);
        exitCompany->setCurrentIndex(exitCompany->findText(company));
    }
    screen_.showPanel(*pn, purchaseSide ? static_cast<QWidget*>(customer) : exitCompany);
}

void CompanyTransfer::lookUp(bool supplier)
{
    shell::HubContext& hub = screen_.documentHub();
    QLineEdit* target = screen_.documentWindow().findChild<QLineEdit*>(supplier ? u"EdFornecedorEntrada"_s : u"EdClienteSaida"_s);
    shell::OpenF3Lookup(hub, supplier ? u"fornec"_s : u"cliente"_s, u"Rede"_s, u"fantasia"_s, QString(), QString(),
                        supplier ? u"Tabela de Fornecedor"_s : u"Tabela de Clientes"_s, 300, 0, 0, 400, shell::FieldTarget{},
                        u"fantasia"_s, QString(), target, QString(), true);
}

void CompanyTransfer::run()
{
    shell::HubContext& hub = screen_.documentHub();
    TEstoqueArq& module = screen_.documentModule();
    QWidget* pn = panel_;
    auto* exitCompanyBox = pn->findChild<QComboBox*>(u"CbEmpresaTransfere"_s);
    auto* entryCompanyBox = pn->findChild<QComboBox*>(u"CbEmpresaEntrada"_s);
    auto* customerEdit = pn->findChild<QLineEdit*>(u"EdClienteSaida"_s);
    auto* supplierEdit = pn->findChild<QLineEdit*>(u"EdFornecedorEntrada"_s);
    const QString cfop = pn->findChild<QComboBox*>(u"CfopTransfere"_s)->currentText().trimmed();
    db::Query& v = module.Venda();
    if (!v.isOpen() || v.isEmpty())
        return;
    const bool purchaseSide = screen_.documentKind() == Kind::Compra || screen_.documentKind() == Kind::EntradaInterno;
    const auto stop = [this](const QString& text, QWidget* field) {
        say(screen_.nickname() + text, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        field->setFocus();
        ui::quietAbort();
    };
    const auto named = [&hub](const QString& table, const QString& name) {
        return !firstValue(hub, u"select fantasia from "_s + table + u" where fantasia="_s + db::quote(name) + u" limit 1"_s).isEmpty();
    };
    const QString origin = v.textOf(u"EMPRESA"_s), source = v.textOf(u"NUMERO"_s), recno = v.textOf(u"RECNO"_s);
    const QString customer = customerEdit->text().trimmed(), supplier = supplierEdit->text().trimmed();
    const QString exitCompany = exitCompanyBox->currentText().trimmed(), entryCompany = entryCompanyBox->currentText().trimmed();
    if (customer.isEmpty())
        stop(u" cliente destino não pode ficar em branco."_s, customerEdit);
    if (!named(u"cliente"_s, customer))
        stop(u" cliente destino não encontrado."_s, customerEdit);
    if (purchaseSide) {
        if (supplier.isEmpty())
            stop(u" Fornecedor destino não pode ficar em branco."_s, supplierEdit);
        if (!named(u"fornec"_s, supplier))
            stop(u" Fornecedor destino não encontrado."_s, supplierEdit);
    } else if (exitCompany == origin) {
        stop(u" a Empresa destino não pode ser igual a Empresa Origem."_s, exitCompanyBox);
    }
    if (exitCompany.isEmpty())
        stop(u" a Empresa destino não pode ficar Branco."_s, exitCompanyBox);
    if (purchaseSide && entryCompany.isEmpty())
        stop(u" a Empresa Entrada não pode ficar Branco."_s, entryCompanyBox);

    // The lines, and every product in each company that the transfer moves.
    const auto readLines = [&](bool lock) {
        std::vector<TransferLine> out;
        db::Query q(&hub.ZivaraRede);
        if (!hub.sql().OpenQueryRetrying(q, hub.ZivaraRede,
                                          u"select recno,codigo,codigofornecedor,qtde from vendadet where Numero="_s + db::quote(source)
                                              + u" and Empresa="_s + db::quote(origin) + u" order by recno"_s
                                              + (lock ? u" for update"_s : QString()),
                                          true))
            ui::quietAbort();
        for (q.first(); !q.eof(); q.next())
            out.push_back({q.field(0).asString(), q.field(1).asString(), q.field(2).asString().trimmed(), q.field(3).asFloat()});
        return out;
    };
    const QStringList companies = purchaseSide ? QStringList{exitCompany, entryCompany} : QStringList{exitCompany};
    const auto missingProduct = [&](const std::vector<TransferLine>& lines) -> QString {
        for (const TransferLine& l : lines)
            for (const QString& company : companies)
                if (firstValue(hub, u"select recno from estoque where codigo="_s + db::quote(l.code) + u" and empresa="_s
                                         + db::quote(company) + u" limit 1"_s)
                        .isEmpty())
                    return u"O Produto de Código="_s + l.code + u" não existe para a Empresa "_s + company;
        return {};
    };
    if (const QString missing = missingProduct(readLines(false)); !missing.isEmpty()) {
        say(missing, u"Atenção !!!"_s, ui::clRed);
        screen_.focusLines();
        ui::quietAbort();
    }

    // The numbers first.
    data::TGenericoDb& dm = data::moduleOf(hub);
    const QString exitNumber = purchaseSide ? dm.GeraNumero(exitCompany, data::kind::InternalExit, u"Venda"_s) : QString();
    const QString entryNumber =
        dm.GeraNumero(purchaseSide ? entryCompany : exitCompany, data::kind::InternalEntry, u"Venda"_s);
    if (entryNumber.isEmpty() || (purchaseSide && exitNumber.isEmpty()))
        return;
    const QString link = purchaseSide ? exitNumber : entryNumber;
    const QString destination = purchaseSide ? entryCompany : exitCompany;
    const QString moment = shell::FormatDateTimeText(QDateTime::currentDateTime());
    const QString working = db::sqlDate(shell::ParseDateText(shell::cfg::text(hub.settings, shell::cfg::DataDisplay)));
    const QString nickText = screen_.nickname();

    const DocumentWrite done = writeDocument(hub, [&](db::WriteStatements& w) -> QString {
        // The document under its lock: a transfer made meanwhile at another
        // workstation stops this one.
        db::Query header(&hub.ZivaraRede);
        if (!firstRow(hub, header, u"select placa from venda where recno="_s + db::quote(recno) + u" for update"_s))
            return nickText + u" o documento ["_s + source + u"] foi excluído em outra estação !!!"_s;
        const QString previous = header.field(0).asString().trimmed();
        if (!previous.isEmpty()
            && !firstValue(hub, u"select numero from venda where numero="_s + db::quote(previous) + u" limit 1"_s).isEmpty())
            return nickText + u", esta Saída Interna já Gerou uma Entrada Interna = "_s + previous + u" !!!"_s;
        const std::vector<TransferLine> lines = readLines(true);
        if (const QString missing = missingProduct(lines); !missing.isEmpty())
            return missing;

        const QString note = u"Transferido de ["_s + origin + u' ' + source + u"] em "_s + moment;
        const auto newHeader = [&](const QString& number, const QString& tipo, const QString& company, const QString& party,
                                   bool withNf) {
            w.exec(u"insert into venda (numero,tipo,empresa,cliente,operador,natureza,observacao,data,vendedor,placa,total"_s
                   + (withNf ? u",nf"_s : QString()) + u") select "_s
                   + QStringList{db::quote(number), db::quote(tipo), db::quote(company), db::quote(party), db::quote(nickText),
                                 db::quote(cfop), db::quote(note), u"data,vendedor,placa,total"_s}
                         .join(u',')
                   + (withNf ? u",nf"_s : QString()) + u" from venda where recno="_s + db::quote(recno));
        };
        if (purchaseSide) {
            newHeader(exitNumber, u"5"_s, exitCompany, customer, false);
            newHeader(entryNumber, u"4"_s, entryCompany, supplier, false);
        } else {
            newHeader(entryNumber, u"4"_s, exitCompany, customer, true);
        }
        const QString sent = u"Transferido Para ["_s + destination + u' ' + link + u"] em "_s + moment;
        w.exec(u"update venda set placa="_s + db::quote(link) + u",observacao=if(coalesce(observacao,'')='',"_s + db::quote(sent)
               + u",concat(observacao,char(13,10),"_s + db::quote(sent) + u")) where recno="_s + db::quote(recno));

        const auto move = [&](const QString& code, const QString& company, double change, const QString& more) {
            w.exec(u"update estoque set saldo=coalesce(saldo,0)+("_s + db::sqlNumber(change) + u"),validade="_s + working + more
                   + u" where codigo="_s + db::quote(code) + u" and empresa="_s + db::quote(company));
        };
        QSet<QString> serialsCopied;
        for (const TransferLine& l : lines) {
            const double qtde = shell::TruncateToDecimals(l.qtde);
            if (!purchaseSide) {
                w.exec(copyLine(l.recno, entryNumber, exitCompany, u"4"_s, true));
                // The serial numbers that left with the document, once per
                // product, enter the company bought and in stock.
                if (!serialsCopied.contains(l.code)) {
                    serialsCopied.insert(l.code);
                    for (const char* table : {"seriecp", "serie"})
                        w.exec(u"insert into "_s + QString::fromLatin1(table) + u" (empresa,codigobarra,codigo,numero) select "_s
                               + db::quote(exitCompany) + u",codigobarra,codigo,"_s + db::quote(entryNumber)
                               + u" from serievn where empresa="_s + db::quote(origin) + u" and numero="_s + db::quote(source)
                               + u" and codigo="_s + db::quote(l.code) + u" order by recno"_s);
                }
                if (!l.factoryCode.isEmpty())
                    for (const char* table : {"serie", "seriecp"})
                        w.exec(u"insert into "_s + QString::fromLatin1(table) + u" (empresa,codigobarra,codigo,numero) select "_s
                               + db::quote(exitCompany) + u",codigobarra,"_s + db::quote(l.code) + u","_s + db::quote(entryNumber)
                               + u" from seriecp where empresa="_s + db::quote(origin) + u" and codigobarra="_s
                               + db::quote(l.factoryCode) + u" limit 1"_s);
                move(l.code, exitCompany, qtde, QString());
                continue;
            }
            w.exec(copyLine(l.recno, exitNumber, exitCompany, u"5"_s, false));
            move(l.code, exitCompany, -qtde, QString());
            w.exec(copyLine(l.recno, entryNumber, entryCompany, u"4"_s, false));
            // The entry takes the exit company's cost; its average cost
            // the mean of that and its own.
            db::Query product(&hub.ZivaraRede);
            const double cost = firstRow(hub, product, u"select coalesce(precocusto,0) from estoque where codigo="_s + db::quote(l.code)
                                                            + u" and empresa="_s + db::quote(exitCompany) + u" limit 1"_s)
                                    ? product.field(0).asFloat()
                                    : 0.0;
            move(l.code, entryCompany, qtde,
                 u",customedio=("_s + db::sqlNumber(cost) + u"+coalesce(customedio,0))/2,precocusto="_s + db::sqlNumber(cost));
        }
        return {};
    });
    if (!done.refusal.isEmpty()) {
        say(done.refusal, u"Atenção"_s, ui::clRed, u"ERRO"_s);
        screen_.focusList();
        ui::quietAbort();
    }
    if (!done.failure.isEmpty())
        refuseFailedWrite(hub, u"Transferencia"_s, u"a transferência"_s, done.failure);
    pn->hide();
    screen_.reloadDocument(recno);
    say(purchaseSide ? u"Transferência Efetivada com Sucesso Saída Interna Gerada com Número ("_s + link + u")"_s
                     : u"Transferência Efetivada com Sucesso Entrada Interna Gerada com Número ("_s + link + u")"_s,
        u"Sucesso !!!"_s, ui::clGreen);
    screen_.leaveConversion();
}

} // namespace stock::internal
