// The exchange panel: directions, period, the head office's table list.
#include "exchange/rivunapanel.h"
#include "exchange/package.h"
#include "exchange/receiving.h"
#include "exchange/sending.h"
#include "platform/db/query.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/screenfit.h"
#include "shell/cfg.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace exchange::internal {

namespace {

void emptyFolder(const QString& path)
{
    QDir dir(path);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
}

} // namespace

TAutoria::TAutoria(shell::HubContext& hub, const QString& role, QWidget* parent) : ui::Screen(parent), hub_(hub), role_(role)
{
    using namespace ui::layout;
    setObjectName(u"Autoria"_s);
    setEnterAsTab(false);
    // Packages of an earlier run are not sent or taken again.
    emptyFolder(sendFolder(hub_));
    emptyFolder(receiveFolder(hub_));
    QDir().mkpath(sendFolder(hub_));
    QDir().mkpath(receiveFolder(hub_));

    Paineis = new QStackedWidget(this);
    auto* pnRivuna = ui::panel(Paineis, u"PnRivuna"_s);
    PgRivuna = new QTabWidget(pnRivuna);
    PgRivuna->setObjectName(u"PgRivuna"_s);
    auto* matriz = new QWidget;
    auto* filial = new QWidget;
    auto* winchester = new QWidget;
    BtMatrizEnviarFilial = ui::button(matriz, u"BtMatrizEnviarFilial"_s, u"Enviar Arquivos para Filial"_s);
    BtMatrizReceberFilial = ui::button(matriz, u"BtMatrizReceberFilial"_s, u"Receber dados das Filiais"_s);
    BtFilialEnviarMatriz1 = ui::button(matriz, u"BtFilialEnviarMatriz1"_s, u"Enviar Movimento para Matriz"_s);
    BtFilialReceberMatriz1 = ui::button(matriz, u"BtFilialReceberMatriz1"_s, u"Receber dados da Matriz"_s);
    Column{BtMatrizEnviarFilial, BtMatrizReceberFilial, BtFilialEnviarMatriz1, BtFilialReceberMatriz1, Stretch{}}.attachTo(matriz);
    BtFilialEnviarMatriz = ui::button(filial, u"BtFilialEnviarMatriz"_s, u"&1 - Enviar Movimento para Matriz"_s);
    BtFilialReceberMatriz = ui::button(filial, u"BtFilialReceberMatriz"_s, u"&2 - Receber dados da Matriz"_s);
    Column{BtFilialEnviarMatriz, BtFilialReceberMatriz, Stretch{}}.attachTo(filial);
    LbEmpresaWinchester = ui::label(winchester, u"LbEmpresaWinchester"_s, u"Empresa para Capturar"_s);
    CbEmpresaWinchester = new QComboBox(winchester);
    CbEmpresaWinchester->setObjectName(u"CbEmpresaWinchester"_s);
    InicioWinchester = ui::edit(winchester, u"InicioWinchester"_s, 90);
    FimWinchester = ui::edit(winchester, u"FimWinchester"_s, 90);
    for (QLineEdit* e : {InicioWinchester, FimWinchester})
        e->setInputMask(u"99/99/9999"_s);
    CbCaptura = new QListWidget(winchester);
    CbCaptura->setObjectName(u"CbCaptura"_s);
    for (const QString& item : captureItems())
        (new QListWidgetItem(item, CbCaptura))->setCheckState(Qt::Unchecked);
    connect(CbCaptura, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) { CbCapturaClickCheck(item); });
    SigaCapturar = ui::button(winchester, u"SigaCapturar"_s, u"Siga"_s);
    SigaCapturar->setToolTip(u"Executar"_s);
    connect(SigaCapturar, &QPushButton::clicked, this, ui::guarded([this] { CapturarWinchester(); }));
    Column{Form{LbEmpresaWinchester, CbEmpresaWinchester, br, ui::label(winchester, {}, u"Início"_s), InicioWinchester, br,
                ui::label(winchester, {}, u"Fim"_s), FimWinchester},
           CbCaptura, Row{Stretch{}, SigaCapturar}}
        .attachTo(winchester);
    PgRivuna->addTab(matriz, u"1 - Pertinente a Matriz"_s);
    PgRivuna->addTab(filial, u"2 -  Pertinentes a Filial"_s);
    PgRivuna->addTab(winchester, u"3 - Capturar Hard Disk"_s);
    Velox = new QCheckBox(u"&Usar Internet não Discada"_s, pnRivuna);
    Velox->setObjectName(u"Velox"_s);
    RivunaSaida = ui::button(pnRivuna, u"RivunaSaida"_s, u"Esc"_s, Qt::NoFocus);
    RivunaSaida->setToolTip(u"Saída"_s);
    connect(RivunaSaida, &QPushButton::clicked, this, &QWidget::close);
    Column{PgRivuna, Row{Velox, Stretch{}, RivunaSaida}}.attachTo(pnRivuna);
    for (auto [button, token] : {std::pair{BtMatrizEnviarFilial, "MATRIZ-ENVIAR-FILIAL"}, std::pair{BtMatrizReceberFilial, "MATRIZ-RECEBER-FILIAL"},
                                 std::pair{BtFilialEnviarMatriz1, "FILIAL-ENVIAR-MATRIZ"},
                                 std::pair{BtFilialEnviarMatriz, "FILIAL-ENVIAR-MATRIZ"},
                                 std::pair{BtFilialReceberMatriz1, "FILIAL-RECEBER-MATRIZ"}, std::pair{BtFilialReceberMatriz, "FILIAL-RECEBER-MATRIZ"}}) {
        const QString t = QLatin1String(token);
        connect(button, &QPushButton::clicked, this, [this, t] { BtRivuna(t); });
    }

    auto* pnPeriodo = ui::panel(Paineis, u"PnPeriodo"_s);
    Inicio = ui::edit(pnPeriodo, u"Inicio"_s, 90);
    Fim = ui::edit(pnPeriodo, u"Fim"_s, 90);
    for (QLineEdit* e : {Inicio, Fim}) {
        e->setInputMask(u"99/99/9999"_s);
        e->installEventFilter(this);
    }
    SigaPeriodo = ui::button(pnPeriodo, u"SigaPeriodo"_s, u"(Enter) Siga"_s);
    SaidaPeriodo = ui::button(pnPeriodo, u"SaidaPeriodo"_s, u"(Esc) Saída"_s);
    connect(SigaPeriodo, &QPushButton::clicked, this, ui::guarded([this] { SigaPeriodoClick(); }));
    connect(SaidaPeriodo, &QPushButton::clicked, this, [this] { SaidaPeriodoClick(); });
    Column{Form{ui::label(pnPeriodo, {}, u"Início"_s), Inicio, br, ui::label(pnPeriodo, {}, u"Fim"_s), Fim},
           Row{SigaPeriodo, SaidaPeriodo}, Stretch{}}
        .attachTo(pnPeriodo);

    auto* pnFilial = ui::panel(Paineis, u"PnFilial"_s);
    BoxFilial = new QListWidget(pnFilial);
    BoxFilial->setObjectName(u"BoxFilial"_s);
    BoxFilial->installEventFilter(this);
    EscolhaSiga = ui::button(pnFilial, u"EscolhaSiga"_s, u"(Enter) Siga"_s);
    SaidaFilial = ui::button(pnFilial, u"SaidaFilial"_s, u"(Esc) Saída"_s);
    connect(EscolhaSiga, &QPushButton::clicked, this, [this] { EscolhaSigaClick(); });
    connect(SaidaFilial, &QPushButton::clicked, this, [this] { SaidaPeriodoClick(); });
    Column{BoxFilial, Row{EscolhaSiga, SaidaFilial}}.attachTo(pnFilial);

    Paineis->addWidget(pnRivuna);
    Paineis->addWidget(pnPeriodo);
    Paineis->addWidget(pnFilial);
    Column{Margins{4, 4, 4, 4}, Paineis}.attachTo(this);

    setWindowTitle(u"Capturar Dados FTP"_s);
    if (role_ == u"FILIAL"_s) {
        PgRivuna->setCurrentIndex(1);
        PgRivuna->setTabVisible(0, false);
        BtFilialEnviarMatriz->setFocus();
    } else if (role_ == u"MATRIZ"_s) {
        PgRivuna->setCurrentIndex(0);
        PgRivuna->setTabVisible(1, false);
        BtMatrizEnviarFilial->setFocus();
    } else if (role_ == u"LOCAL"_s) {
        Velox->hide();
        PgRivuna->setCurrentIndex(2);
        PgRivuna->setTabVisible(0, false);
        PgRivuna->setTabVisible(1, false);
        setWindowTitle(u"Capturar Dados"_s);
        if (shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa).trimmed().toUpper() == u"S"_s) {
            db::Query companies(&hub_.ZivaraRede);
            if (companies.open(u"select Descricao from empresa order by Descricao"_s))
                for (companies.first(); !companies.eof(); companies.next())
                    CbEmpresaWinchester->addItem(companies.field(0).asString());
            CbEmpresaWinchester->setCurrentIndex(-1);
        } else {
            LbEmpresaWinchester->hide();
            CbEmpresaWinchester->hide();
        }
        const QDate working = shell::ParseDateText(shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
        InicioWinchester->setText(QDate(working.year(), working.month(), 1).toString(u"dd/MM/yyyy"_s));
        FimWinchester->setText(working.toString(u"dd/MM/yyyy"_s));
        resize(460, 480);
        return;
    }
    resize(420, 260);
}

bool TAutoria::MostraRivuna(shell::HubContext& hub, const QString& role, QWidget* parent)
{
    TAutoria form(hub, role, parent);
    form.exec();
    return form.result();
}

void TAutoria::BtRivuna(const QString& token)
{
    using namespace shell::cfg;
    // Each setting as its field is labelled on the configuration's page.
    const std::pair<TextSetting, const char16_t*> fields[] = {
        {EnderecoFtp, u"Endereço do Site para FTP"}, {UsuarioFtp, u"Usuário para acesso a FTP"},
        {SenhaFTP, u"Senha para acesso a FTP"},      {FilialFTP, u"Nome da Empresa Filial"},
        {MatrizFtp, u"Nome da Empresa Matriz"}};
    QStringList missing;
    for (const auto& [setting, label] : fields)
        if (get(hub_.settings, setting).trimmed().isEmpty())
            missing << u"\""_s + QString::fromUtf16(label) + u"\""_s;
    if (!missing.isEmpty()) {
        ui::ShowMessageBox(u"É necessário Configurar os Dados referentes a Conexão com a Internet, Endereço FTP, Usuário FTP, "
                           u"Senha FTP, Empresa Local e Empresa Matriz. Verifique.\nPreencha em [Utilitários + Config], "
                           u"página Internet e FTP: "_s
                               + missing.join(u", "_s) + u"."_s,
                           u"Falta de Configuração"_s, u"ERRO"_s, 0, ui::clRed);
        return;
    }
    direction_ = token;
    setWindowTitle(u"Defina o Período"_s);
    const QString today = shell::ParseDateText(get(hub_.settings, DataDisplay)).toString(u"dd/MM/yyyy"_s);
    Inicio->setText(today);
    Fim->setText(today);
    Paineis->setCurrentIndex(1);
    Inicio->setFocus();
}

QDate TAutoria::periodStart() const { return shell::ParseDateText(Inicio->text()); }
QDate TAutoria::periodEnd() const { return shell::ParseDateText(Fim->text()); }

void TAutoria::SaidaPeriodoClick()
{
    setWindowTitle(role_ == u"LOCAL"_s ? u"Capturar Dados"_s : u"Capturar Dados FTP"_s);
    Paineis->setCurrentIndex(0);
}

bool TAutoria::askEmptyMovement()
{
    return ui::ShowMessageBox(u"Não existe Movimento no Arquivo de Vendas, Gostaria de Enviar o Arquivo para a Matriz em Branco?"_s,
                              u"Atenção"_s, u"?"_s, 0, ui::clYellow)
        == u"SIM"_s;
}

void TAutoria::sendAndStart(bool sent, const QString& error, const QString& summary)
{
    if (!sent && !error.isEmpty())
        ui::ShowMessageBox(u"Não foi possível criar o pacote de intercâmbio: "_s + error, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
    if (sent) {
        const QString file = QFileInfo(ownPackage(hub_)).fileName();
        const QString to = direction_ == u"FILIAL-ENVIAR-MATRIZ"_s ? u"à Matriz"_s : u"às Filiais"_s;
        if (!startExchangeProgram(hub_, direction_, sendFolder(hub_), file, Velox->isChecked()))
            ui::ShowMessageBox(summary + u"\nNão foi possível iniciar o programa de intercâmbio [rivuna]: verifique se ele está "
                                         u"na pasta do programa e envie outra vez."_s,
                               u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        else
            ui::ShowMessageBox(summary + u"\nO programa de intercâmbio [rivuna] está enviando o pacote "_s + to
                                   + u"; se ele não chegar, veja os dados do FTP em Configuração › Internet e FTP."_s,
                               u"Atenção"_s, u"OK"_s, 0, ui::clGreen);
    }
    close();
}

void TAutoria::SigaPeriodoClick()
{
    // Every direction takes its rows by the period: a blank or impossible
    // date is refused here, before anything is sent or taken in.
    shell::ValidateDateText(Inicio->text(), u"a data Início"_s, Inicio);
    shell::ValidateDateText(Fim->text(), u"a data Fim"_s, Fim);
    if (direction_ == u"MATRIZ-ENVIAR-FILIAL"_s) {
        EscolheArquivo();
        return;
    }
    if (direction_ == u"FILIAL-ENVIAR-MATRIZ"_s) {
        QString error, summary;
        const bool sent = branchSend(hub_, periodStart(), periodEnd(), [this] { return askEmptyMovement(); }, error, &summary);
        sendAndStart(sent, error, summary);
        return;
    }
    if (direction_ == u"FILIAL-RECEBER-MATRIZ"_s) {
        branchReceive(hub_, periodStart(), periodEnd(), Velox->isChecked());
        close();
        return;
    }
    if (direction_ == u"MATRIZ-RECEBER-FILIAL"_s)
        EscolheFilial();
}

void TAutoria::EscolheFilial()
{
    setWindowTitle(u"Escolha as Filiais"_s);
    BoxFilial->clear();
    // Every company but the head office, ticked; else the first company.
    const QString head = packageCompany(shell::cfg::get(hub_.settings, shell::cfg::MatrizFtp));
    db::Query companies(&hub_.sql().connectionFor(u"tmp"_s));
    QString first;
    if (companies.open(u"select descricao from empresav order by descricao"_s))
        for (companies.first(); !companies.eof(); companies.next()) {
            const QString name = companies.field(0).asString();
            if (first.isEmpty())
                first = name;
            if (name != head)
                (new QListWidgetItem(name, BoxFilial))->setCheckState(Qt::Checked);
        }
    if (BoxFilial->count() == 0 && !first.isEmpty())
        (new QListWidgetItem(first, BoxFilial))->setCheckState(Qt::Checked);
    Paineis->setCurrentIndex(2);
    BoxFilial->setCurrentRow(0);
    BoxFilial->setFocus();
}

void TAutoria::EscolheArquivo()
{
    setWindowTitle(u"Escolha os Arquivos"_s);
    BoxFilial->clear();
    for (const QString& item : headOfficeItems()) {
        auto* row = new QListWidgetItem(item, BoxFilial);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(item == u"Estoque"_s ? Qt::Checked : Qt::Unchecked);
    }
    Paineis->setCurrentIndex(2);
    BoxFilial->setCurrentRow(0);
    BoxFilial->setFocus();
}

void TAutoria::EscolhaSigaClick()
{
    QStringList ticked;
    for (int i = 0; i < BoxFilial->count(); ++i)
        if (BoxFilial->item(i)->checkState() == Qt::Checked)
            ticked << BoxFilial->item(i)->text();
    if (direction_ == u"MATRIZ-RECEBER-FILIAL"_s) {
        // The list gives way to the status panel, shown in the middle of
        // the screen: the window shrinks to its title, above it.
        Paineis->hide();
        setMinimumSize(0, 0);
        resize(width(), 0);
        move(x(), ui::screenRect().top());
        headOfficeReceive(hub_, ticked, periodStart(), periodEnd(), Velox->isChecked());
        close();
        return;
    }
    if (direction_ != u"MATRIZ-ENVIAR-FILIAL"_s)
        return;
    QString error, summary;
    const bool sent = headOfficeSend(hub_, QSet<QString>(ticked.begin(), ticked.end()), periodStart(), periodEnd(),
                                     [this] { return askEmptyMovement(); }, error, &summary);
    sendAndStart(sent, error, summary);
}

void TAutoria::CbCapturaClickCheck(QListWidgetItem*)
{
    const QSignalBlocker quiet(CbCaptura);
    const QDate start = shell::ParseDateText(InicioWinchester->text());
    auto item = [this](const QString& text) {
        const auto found = CbCaptura->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    };
    auto ticked = [&](const QString& text) { return item(text) && item(text)->checkState() == Qt::Checked; };
    auto untick = [&](const QString& text) {
        if (QListWidgetItem* i = item(text))
            i->setCheckState(Qt::Unchecked);
    };
    auto tell = [](const QString& text) { ui::ShowMessageBox(text, u"Atenção"_s, u"OK"_s, 0, ui::clRed); };
    // Says so when the archive is not in the capture folder.
    auto missing = [&](const QString& name) {
        if (QFile::exists(localFolder(hub_) + u"/"_s + name))
            return false;
        tell(u"Não foi encontrado o Arquivo ["_s + QDir::toNativeSeparators(localFolder(hub_) + u"/"_s + name)
             + u" não será possível capturar !!!"_s);
        return true;
    };
    for (const QString& text : {u"Cadastro de Estoque"_s, u"Apuração de Caixa"_s, u"Cliente"_s, u"Fornecedor"_s, u"Log de Atividades"_s,
                                u"Movimento do Rezoru ro Zoved"_s, u"Movimento Financeiro"_s, u"Ordem de Serviço e Orçamento"_s}) {
        if (!ticked(text))
            continue;
        bool gone = false;
        for (const QString& name : captureArchives(text, start))
            gone = missing(name) || gone;
        if (gone)
            untick(text);
    }
    const QString prices = u"Produtos com Alterações Cadastrais"_s;
    if (ticked(prices) && ticked(u"Cadastro de Estoque"_s)) {
        tell(u"Não tem sentido capturar [Cadastro de Estoque] e [Produtos com Alteração] pois o segunda já está contido no Primeiro !!!"_s);
        untick(prices);
    }
    if (ticked(prices) && missing(u"precos.zip"_s))
        untick(prices);
    const QString all = u"Movimento de Estoque"_s, entries = u"Movimento de Estoque ( Entrada Interna + Compra )"_s;
    if (ticked(all) || ticked(entries)) {
        for (const QString& name : {u"venda.zip"_s, u"vendadet.zip"_s})
            if (missing(name)) {
                untick(all);
                untick(entries);
            }
        if (ticked(all) && ticked(entries)) {
            tell(u"Não é possível ter marcado dois tipos de captura de Movimento escolha apenas (1) !!!"_s);
            untick(all);
            untick(entries);
        }
    }
}

void TAutoria::CapturarWinchester()
{
    shell::ValidateDateText(InicioWinchester->text(), u"a data de Início "_s, InicioWinchester);
    shell::ValidateDateText(FimWinchester->text(), u"a data Fim "_s, FimWinchester);
    QString company = CbEmpresaWinchester->currentText().trimmed();
    if (CbEmpresaWinchester->isVisibleTo(this) && company.isEmpty()) {
        ui::ShowMessageBox(u"Defina a Empresa a Capturar !!!"_s, u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        CbEmpresaWinchester->setFocus();
        return;
    }
    // A single-company installation captures its one company.
    if (!CbEmpresaWinchester->isVisibleTo(this)) {
        db::Query first(&hub_.ZivaraRede);
        if (first.open(u"select Descricao from empresa order by Descricao limit 1"_s) && !first.isEmpty())
            company = first.field(0).asString();
    }
    QSet<QString> ticked;
    for (int i = 0; i < CbCaptura->count(); ++i)
        if (CbCaptura->item(i)->checkState() == Qt::Checked)
            ticked << CbCaptura->item(i)->text();
    diskCapture(hub_, company, shell::ParseDateText(InicioWinchester->text()), shell::ParseDateText(FimWinchester->text()), ticked);
    result_ = true;
    close();
}

bool TAutoria::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return ui::Screen::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape && (watched == Inicio || watched == Fim || watched == BoxFilial)) {
        SaidaPeriodoClick();
        return true;
    }
    if (enter && watched == Inicio) {
        Fim->setFocus();
        return true;
    }
    if (enter && watched == Fim) {
        SigaPeriodoClick();
        return true;
    }
    if (enter && watched == BoxFilial) {
        EscolhaSigaClick();
        return true;
    }
    return ui::Screen::eventFilter(watched, event);
}

} // namespace exchange::internal
