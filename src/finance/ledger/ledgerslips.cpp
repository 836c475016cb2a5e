// The ledger's bank side: the automatic write-off of a bank's return file
// (the second and third tabs of the write-off panel) and the bank slips of
// the listed or marked rows.
#include "finance/ledger/cprcontas.h"
#include "finance/ledger/cprarquivos.h"
#include "finance/slips/bankreturn.h"
#include "platform/db/query.h"
#include "platform/os/programfolder.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/cursor.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/menu/screenkeys.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

namespace finance::internal {

using namespace Qt::StringLiterals;

void TCprContas::buildAutomaticWriteOff(QTabWidget* pages)
{
    QWidget* page = new QWidget;
    page->setObjectName(u"PgBaixaAutomatica"_s);
    QLineEdit* arquivo = ui::edit(page, u"EdArquivoBanco"_s);
    QPushButton* localizar = ui::button(page, u"ImLocalRetornoBanco"_s, u"..."_s, Qt::NoFocus);
    localizar->setToolTip(u"Localizar Arquivo de Retorno do Banco"_s);
    connect(localizar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ImLocalRetornoBancoClick(); }); });
    // The two layouts of the write-off's own, then every bank whose rules
    // read its return files.
    QComboBox* banco = ui::combo(page, u"CbBancoBaixa"_s);
    banco->addItems(QStringList{u"Brasil"_s, u"Bradesco"_s} + returnBanks());
    // The "Brasil" layout names no account: the file is read for the bank
    // account picked here, offered while that layout is chosen.
    QComboBox* conta = ui::combo(page, u"CbContaBaixa"_s);
    conta->addItem(QString());
    db::Query accounts(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(accounts, hub_.ZivaraRede,
                                     u"select distinct clienteconta from conta where clienteconta<>'' order by clienteconta"_s,
                                     false))
        for (accounts.first(); !accounts.eof(); accounts.next())
            conta->addItem(accounts.textOf(u"clienteconta"_s).trimmed());
    QLabel* contaLabel = ui::label(page, u"LbContaBaixa"_s, u" Conta Corrente "_s);
    const auto offerAccount = [banco, conta, contaLabel] {
        const bool brasil = returnLayoutOf(banco->currentText()) == ReturnLayout::Brasil;
        conta->setVisible(brasil);
        contaLabel->setVisible(brasil);
    };
    connect(banco, &QComboBox::currentIndexChanged, this, offerAccount);
    offerAccount();
    QPushButton* siga = ui::button(page, u"SigaBaixaAutomatica"_s, u"Siga"_s);
    siga->setToolTip(u"Executar"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaBaixaAutomaticaClick(); }); });
    QPushButton* esc = ui::button(page, u"SaidaBaixaAutomatica"_s, u"Esc"_s);
    connect(esc, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SaidaObjetos(true); }); });
    // The centres and plans of the fee and interest rows, from the configuration.
    db::Query config(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(config, hub_.ZivaraRede,
                                 u"select BaixaCentroResultadoTarifa,BaixaPlanoContaTarifa,BaixaCentroResultadoJuros,"
                                 "BaixaPlanoContaJuros from configgr limit 1"_s,
                                 false);
    const auto configured = [&](const char16_t* name, const QString& column) {
        QLineEdit* e = ui::edit(page, QString::fromUtf16(name));
        if (config.isOpen() && !config.isEmpty())
            e->setText(config.textOf(column).trimmed());
        return e;
    };
    QLineEdit* tarifaCentro = configured(u"EdTarifaCentro", u"BaixaCentroResultadoTarifa"_s);
    QLineEdit* tarifaPlano = configured(u"EdTarifaPlano", u"BaixaPlanoContaTarifa"_s);
    QLineEdit* jurosCentro = configured(u"EdJurosCentro", u"BaixaCentroResultadoJuros"_s);
    QLineEdit* jurosPlano = configured(u"EdJurosPlano", u"BaixaPlanoContaJuros"_s);
    using namespace ui::layout;
    Column{Form{ui::label(page, QString(), u"Local do Arquivo de retorno do Banco"_s), Row{arquivo, localizar}, br,
                ui::label(page, QString(), u" Banco "_s), banco, br, contaLabel, conta},
           ui::label(page, QString(), u" Lançamento de Tarifa "_s),
           Form{ui::label(page, QString(), u" Centro de Resultado"_s), tarifaCentro, br,
                ui::label(page, QString(), u" Plano de Contas"_s), tarifaPlano},
           ui::label(page, QString(), u" Lançamento de Juros "_s),
           Form{ui::label(page, QString(), u" Centro de Resultado"_s), jurosCentro, br,
                ui::label(page, QString(), u" Plano de Contas"_s), jurosPlano},
           Row{Stretch{}, siga, esc}}
        .attachTo(page);
    pages->addTab(page, u"Baixa Automática"_s);

    QWidget* report = new QWidget;
    report->setObjectName(u"PgRelatorioBaixa"_s);
    auto* memo = new QPlainTextEdit(report);
    memo->setObjectName(u"MeBaixaMultipla"_s);
    memo->setReadOnly(true);
    Column{memo}.attachTo(report);
    pages->addTab(report, u"Relatorio de Baixa"_s);
}

void TCprContas::ImLocalRetornoBancoClick()
{
    const QString folder = QDir(os::programFolder()).filePath(u"banco"_s);
    const QString chosen = ui::OpenFileName(this, u"Documentos (*.dat,*.doc,*.txt,*.*)|*.dat;*.doc;*.txt;*.*"_s, folder);
    if (!chosen.isEmpty() && QFileInfo::exists(chosen))
        field(u"EdArquivoBanco"_s)->setText(chosen);
}

void TCprContas::SigaBaixaAutomaticaClick()
{
    QLineEdit* arquivo = field(u"EdArquivoBanco"_s);
    if (arquivo->text().trimmed().isEmpty())
        refuse(u" necessário definir o arquivo para leitura !!!"_s, arquivo);
    ReturnAccounts accounts{field(u"EdTarifaCentro"_s)->text().trimmed(), field(u"EdTarifaPlano"_s)->text().trimmed(),
                                  field(u"EdJurosCentro"_s)->text().trimmed(), field(u"EdJurosPlano"_s)->text().trimmed()};
    if (accounts.feeCentre.isEmpty() || accounts.feePlan.isEmpty() || accounts.interestCentre.isEmpty()
        || accounts.interestPlan.isEmpty())
        refuse(u" necessário definir na configuração em Variavéis Globais Centro de Resultado e Plano de Contas para Tarifa e Juros !!!"_s,
               field(u"EdTarifaCentro"_s));
    QComboBox* conta = box(u"CbContaBaixa"_s);
    if (returnLayoutOf(box(u"CbBancoBaixa"_s)->currentText()) == ReturnLayout::Brasil) {
        accounts.account = conta->currentText().trimmed();
        if (accounts.account.isEmpty())
            refuse(u" o layout Brasil não diz a conta dos títulos: escolha a Conta Corrente do retorno em Baixa Automática !!!"_s,
                   conta);
    }
    auto* memo = findChild<QPlainTextEdit*>(u"MeBaixaMultipla"_s);
    memo->clear();
    findChild<QTabWidget*>(u"PgBaixa"_s)->setCurrentWidget(findChild<QWidget*>(u"PgRelatorioBaixa"_s));
    ReturnRun run;
    {
        const ui::WaitCursor wait;
        run = BankReturn(hub_).writeOffFile(box(u"CbBancoBaixa"_s)->currentText(), arquivo->text().trimmed(), accounts);
    }
    if (!run.unread.isEmpty()) {
        // Nothing was read: the report and a box say why.
        memo->setPlainText(run.unread);
        ui::ShowMessageBox(shell::withNickname(run.unread + u" !!!"_s), u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        findChild<QTabWidget*>(u"PgBaixa"_s)->setCurrentWidget(findChild<QWidget*>(u"PgBaixaAutomatica"_s));
        box(u"CbBancoBaixa"_s)->setFocus();
        return;
    }
    memo->setPlainText(run.memo.join(u'\n'));
    // The list shows the rows the file settled.
    RefreshClick();
}

void TCprContas::BtBoletoClick()
{
    if (dm_->RecPag.state() != db::DatasetState::Browse)
        saveRow();
    {
        const ui::WaitCursor wait;
        // The listed rows, read afresh so that the list keeps its place.
        db::Query listed(&hub_.ZivaraRede);
        hub_.sql().OpenQueryRetrying(listed, hub_.ZivaraRede, dm_->RecPag.sql, false);
        fillSlipTable(hub_, listed, markedRecnos(hub_));
    }
    shell::Screens::open(hub_, finance::screens::BoletoMostrar, {u"Lote"_s}, this, u"Emitir Boleto Bancário"_s);
    RefreshClick();
    grid_->setFocus();
}

} // namespace finance::internal
