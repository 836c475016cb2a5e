#include "stock/labels/paineisetiqueta.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/cursor.h"
#include "platform/ui/form.h"
#include "platform/ui/quietabort.h"
#include "printing/api/registerforms.h"
#include "printing/api/preview.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "stock/labels/codigobarra.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "shell/cfg.h"

using namespace Qt::StringLiterals;

namespace stock::internal {

namespace {

void frame(QFrame* f, const QString& name)
{
    f->setObjectName(name);
    f->setFrameShape(QFrame::Box);
    f->setAutoFillBackground(true);
    f->hide();
}

// A numeric setting as typed, or as loaded ("297.5"): blank is no value,
// any other text its number.
QString numeric(const QString& text)
{
    return text.trimmed().isEmpty() ? u"NULL"_s : db::sqlNumber(shell::ParseTypedAmount(text));
}

} // namespace

// ------------------------------------------------------------ "Barra"

PnCodigoBarra::PnCodigoBarra(shell::HubContext& hub, QWidget* screen, QString productColumns,
                             std::function<QString()> registerSql, std::function<void(const QString&)> reopen)
    : QFrame(screen), hub_(hub), columns_(std::move(productColumns)), registerSql_(std::move(registerSql)),
      reopen_(std::move(reopen))
{
    frame(this, u"PnCodigoBarra"_s);
    CkInterno = new QRadioButton(u"Em Função do Código Interno"_s, this);
    CkFabrica = new QRadioButton(u"Em Função do Código Fábrica"_s, this);
    CkInterno->setChecked(true);
    CkZerar = new QCheckBox(u"Zerar a quantidade de etiquetas no estoque depois da Geração"_s, this);
    CkUma = new QCheckBox(u"Gerar (1) uma etiqueta para cada Produto"_s, this);
    CkCompras = new QCheckBox(u"Gerar em Função das Compras"_s, this);
    CkEntradas = new QCheckBox(u"Gerar em Função das Entradas Internas"_s, this);
    Inicio = ui::edit(this, u"Inicio"_s, 90);
    Fim = ui::edit(this, u"Fim"_s, 90);
    for (QLineEdit* e : {Inicio, Fim})
        e->setInputMask(u"99/99/9999;_"_s);
    Gauge = new QProgressBar(this);
    QPushButton* siga = ui::button(this, u"SigaCodigoBarra"_s, u"Siga"_s);
    QPushButton* saida = ui::button(this, u"SaidaCodigoBarra"_s, u"Saída"_s);
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaCodigoBarraClick(); }); });
    connect(saida, &QPushButton::clicked, this, &QWidget::hide);
    auto* period = new QLabel(u" Período da Compra / Entrada Interna "_s, this);
    using namespace ui::layout;
    Column{Margins{8, 8, 8, 8},
           ui::label(this, u"LbCodigoBarra"_s, u"Geração de Código de Barras"_s),
           CkInterno, CkFabrica, CkZerar, CkUma, CkCompras, CkEntradas, period,
           Row{ui::label(this, u"LbInicio"_s, u"Início"_s), Inicio, ui::label(this, u"LbFim"_s, u"Fim"_s), Fim, Stretch{}},
           Gauge, Row{Stretch{}, siga, saida}}
        .attachTo(this);
}

PnCodigoBarra* PnCodigoBarra::mostrar(shell::HubContext& hub, QWidget* screen, const QString& productColumns,
                                      std::function<QString()> registerSql, std::function<void(const QString&)> reopen)
{
    auto* panel = screen->findChild<PnCodigoBarra*>();
    if (!panel)
        panel = new PnCodigoBarra(hub, screen, productColumns, std::move(registerSql), std::move(reopen));
    panel->Gauge->setValue(0);
    panel->adjustSize();
    shell::ShowCenteredPanel(panel, panel->CkInterno, screen->width(), screen->height(), true);
    panel->raise();
    return panel;
}

void PnCodigoBarra::SigaCodigoBarraClick(bool modal)
{
    LabelGeneration g;
    g.codigoFabrica = CkFabrica->isChecked();
    g.zerar = CkZerar->isChecked();
    g.umaPorProduto = CkUma->isChecked();
    g.compras = CkCompras->isChecked();
    g.entradas = CkEntradas->isChecked();
    g.inicio = Inicio->text();
    g.fim = Fim->text();
    {
        ui::WaitCursor wait;
        Gauge->setValue(0);
        gerarEtiquetas(hub_, g, columns_, registerSql_ ? registerSql_() : QString(), reopen_);
        Gauge->setValue(100);
    }
    auto* generator = new TCodigoBarra(hub_, window());
    generator->CkCodigoFabrica->setChecked(g.codigoFabrica);
    connect(generator, &QObject::destroyed, this, [this] { Gauge->setValue(0); });
    generator->MostraCpEtiqueta(modal);
}

// ------------------------------------------------------------ "Config"

namespace {

struct SettingField {
    const char* caption;
    const char* column;
};
const SettingField kBarcodeFields[] = {
    {" Qtde de Colunas por Linha:", "QtdeColunas"},          {" Altura do Código de Barra:", "AlturaBarra"},
    {" Comprimento do Código de Barra:", "ComprimentoBarra"}, {" Distância entre Códigos de Barras:", "DistanciaBarras"},
    {" Altura da Página em (mm):", "AlturaPapelBarra"},        {" Topo da Primeira Etiqueta:", "TopoBarra"},
    {" Margem Esquerda Cod Barra:", "LeftBarra"},              {" Distância Entre as linhas:", "DistanciaLinhas"},
    {" Altura da Etiqueta:", "AlturaEtiqueta"},                {" Altura Margem Inferior:", "AlturaRodape"},
    {" Tamanho da Fonte do Preço:", "EtqFontePreco"},          {" Tamanho da Fonte geral:", "EtqFonte"}};
const SettingField kBarcodeFlags[] = {{"Imprima o Preço", "ImprimePreco"},
                                      {"Imprima o Nome do Produto", "ImprimeNomeBarra"},
                                      {"Imprima o Preço ao Lado da Barra", "ImprimePrecoDireitaBarra"}};

} // namespace

PnConfigEstoque::PnConfigEstoque(shell::HubContext& hub, QWidget* screen, std::function<void()> assimilate)
    : QFrame(screen), hub_(hub), assimilate_(std::move(assimilate))
{
    frame(this, u"PnConfigEstoque"_s);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    auto add = [&](const QString& column, const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, page);
        captions.insert(column, label);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    };
    for (const SettingField& f : kBarcodeFields) {
        const QString column = QString::fromLatin1(f.column);
        QLineEdit* e = ui::edit(page, column, 80);
        fields.insert(column, e);
        add(column, QString::fromUtf8(f.caption), e);
        if (column == u"QtdeColunas"_s) {
            CbTermica = ui::combo(page, u"ImpressoraBarra"_s);
            CbTermica->addItems({QString(), u"JetForm - 2 colunas"_s, u"JetForm - 3 Linhas"_s, u"JetForm - 2 Linhas"_s,
                                 u"Genérica"_s, u"Vários Preços"_s});
            add(u"ImpressoraBarra"_s, u" Tipo de Etiqueta"_s, CbTermica);
        }
    }
    for (const SettingField& f : kBarcodeFlags) {
        auto* box = new QCheckBox(QString::fromUtf8(f.caption), page);
        box->setObjectName(QString::fromLatin1(f.column));
        flags.insert(box->objectName(), box);
        grid->addWidget(box, row++, 0, 1, 2);
    }
    QPushButton* teste = ui::button(page, u"GeraCodigoTeste"_s, u"Testar Código Barra"_s);
    teste->setToolTip(u"Visualizar os Códigos"_s);
    grid->addWidget(teste, row, 0, 1, 2);
    tabs->addTab(page, u"Definição do Código de Barra  Unidade em (mm) ( Micro Local )"_s);
    tabs->setMinimumWidth(tabs->tabBar()->sizeHint().width() + 20);
    QPushButton* salvar = ui::button(this, u"GravarConfig"_s, u"Salvar"_s);
    salvar->setToolTip(u"Gravar"_s);
    QPushButton* esc = ui::button(this, u"SaidaConfig"_s, u"Esc"_s);
    connect(CbTermica, &QComboBox::currentTextChanged, this, [this] { CbTermicaChange(); });
    connect(teste, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GeraCodigoTesteClick(); }); });
    connect(salvar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarConfigClick(); }); });
    connect(esc, &QPushButton::clicked, this, &QWidget::hide);
    using namespace ui::layout;
    Column{Margins{6, 6, 6, 6}, ui::label(this, u"LbConfigEstoque"_s, u"Configuração do Estoque"_s), tabs,
           Row{Stretch{}, salvar, esc}}
        .attachTo(this);
}

PnConfigEstoque* PnConfigEstoque::mostrar(shell::HubContext& hub, QWidget* screen, std::function<void()> assimilate)
{
    auto* panel = screen->findChild<PnConfigEstoque*>();
    if (!panel)
        panel = new PnConfigEstoque(hub, screen, std::move(assimilate));
    panel->load();
    panel->adjustSize();
    shell::ShowCenteredPanel(panel, panel->fields.value(u"QtdeColunas"_s), screen->width(), screen->height(), true);
    panel->raise();
    return panel;
}

void PnConfigEstoque::load()
{
    QStringList columns = fields.keys();
    columns << flags.keys() << u"ImpressoraBarra"_s;
    db::Query q(&hub_.ZivaraLocal);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select "_s + columns.join(u',') + u" from configgrl limit 1"_s, true)
        || q.isEmpty())
        return;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        it.value()->setText(q.fieldByName(it.key()).asString());
    for (auto it = flags.cbegin(); it != flags.cend(); ++it)
        it.value()->setChecked(q.fieldByName(it.key()).asString() == u"T"_s);
    const QSignalBlocker block(CbTermica);
    CbTermica->setCurrentIndex(std::max(0, CbTermica->findText(q.fieldByName(u"ImpressoraBarra"_s).asString())));
    CbTermicaChange();
}

void PnConfigEstoque::CbTermicaChange()
{
    // The three-part sheet has a fixed geometry.
    const bool fixed = CbTermica->currentText() == u"JetForm - 3 Linhas"_s;
    for (const char* column : {"QtdeColunas", "AlturaBarra", "ComprimentoBarra", "DistanciaBarras", "AlturaPapelBarra",
                               "DistanciaLinhas", "AlturaEtiqueta"}) {
        fields.value(QString::fromLatin1(column))->setVisible(!fixed);
        captions.value(QString::fromLatin1(column))->setVisible(!fixed);
    }
    for (QCheckBox* box : std::as_const(flags))
        box->setVisible(!fixed);
}

bool PnConfigEstoque::save()
{
    QStringList sets;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        sets << it.key() + u"="_s + numeric(it.value()->text());
    for (auto it = flags.cbegin(); it != flags.cend(); ++it) {
        // A cleared "Imprima o Preço" is kept as "G".
        const QString off = it.key() == u"ImprimePreco"_s ? u"G"_s : u"F"_s;
        sets << it.key() + u"="_s + db::quote(it.value()->isChecked() ? u"T"_s : off);
    }
    sets << u"ImpressoraBarra="_s + db::quote(CbTermica->currentText());
    return hub_.sql().ExecLocalSql(u"update configgrl set "_s + sets.join(u','));
}

void PnConfigEstoque::GravarConfigClick()
{
    save();
    if (assimilate_)
        assimilate_();
    hide();
}

void PnConfigEstoque::GeraCodigoTesteClick(bool modal)
{
    save();
    hub_.sql().ClearWorkTable(u"detalhe"_s, u"tmp"_s);
    auto* generator = new TCodigoBarra(hub_, window());
    generator->testRun = true;
    generator->MostraCpEtiqueta(modal);
}

// ------------------------------------------------------------ mailing labels

namespace {

const SettingField kMailingFields[] = {
    {" Qtde de Colunas por página:", "EtqColuna"},        {" Altura da Etiqueta:", "EtqAltura"},
    {" Comprimento da Etiqueta:", "EtqComprimento"},      {" Distância entre as Etiquetas:", "EtqDistLat"},
    {" Distância Entre as linhas:", "EtqDistAlt"},        {" Margem Superior Primeira Etiqueta:", "EtqTopo"},
    {" Margem Esquerda:", "EtqMargem"},                   {" Altura da Página em (mm):", "EtqAlturaPapel"},
    {" Largura da Página em (mm):", "EtqLarguraPapel"}};

} // namespace

TConfiguracaoEtiqueta::TConfiguracaoEtiqueta(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"TAutoria"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Configuração de Etiqueta"_s);
    PnConfiguracao = new QFrame(this);
    PnConfiguracao->setObjectName(u"PnConfiguracao"_s);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const SettingField& f : kMailingFields) {
        const QString column = QString::fromLatin1(f.column);
        QLineEdit* e = ui::edit(PnConfiguracao, column, 80);
        fields.insert(column, e);
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), PnConfiguracao), row, 0);
        grid->addWidget(e, row++, 1);
    }
    QPushButton* teste = ui::button(PnConfiguracao, u"ImprimirMalaDireta"_s, u"Teste de Impressão"_s);
    QPushButton* gravar = ui::button(PnConfiguracao, u"GravarConfiguracao"_s, u"Gravar"_s);
    gravar->setToolTip(u"Gravar Configuração"_s);
    QPushButton* esc = ui::button(PnConfiguracao, u"SaidaConfiguracao"_s, u"Esc"_s);
    connect(teste, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { ImprimirMalaDiretaClick(); }); });
    connect(gravar, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { GravarClick(); }); });
    connect(esc, &QPushButton::clicked, this, &QWidget::close);
    setEscapeButton(esc);
    using namespace ui::layout;
    auto* box = new QVBoxLayout(PnConfiguracao);
    box->addLayout(grid);
    box->addLayout(Row{teste, Stretch{}, gravar, esc}.create());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PnConfiguracao);
    shell::ConnectHelpTopics(this, hub_);
    load();
}

void TConfiguracaoEtiqueta::ConfigurarEtiqueta(shell::HubContext& hub, QWidget* parent)
{
    auto* form = new TConfiguracaoEtiqueta(hub, parent);
    form->adjustSize();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int offset = shell::cfg::text(hub.settings, shell::cfg::Altura).toInt();
    form->move(screen.x() + std::max(0, (screen.width() - form->width()) / 2),
               screen.y() + offset + std::max(0, (screen.height() - offset - form->height()) / 2));
    form->exec();
}

void TConfiguracaoEtiqueta::load()
{
    db::Query q(&hub_.ZivaraLocal);
    if (!hub_.sql().OpenQueryRetrying(q, hub_.ZivaraLocal, u"select "_s + fields.keys().join(u',') + u" from configgrl limit 1"_s, true)
        || q.isEmpty())
        return;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        it.value()->setText(q.fieldByName(it.key()).asString());
}

bool TConfiguracaoEtiqueta::GravarClick()
{
    QStringList sets;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        sets << it.key() + u"="_s + numeric(it.value()->text());
    return hub_.sql().ExecLocalSql(u"update configgrl set "_s + sets.join(u','));
}

void TConfiguracaoEtiqueta::ImprimirMalaDiretaClick()
{
    ui::WaitCursor wait;
    GravarClick();
    QStringList labels;
    for (int k = 1; k <= 6; ++k)
        labels << db::quote(QString::number(k)
                            + u" - Nome Cliente\rRua do Cliente\rBairro do Cliente\rCidade + Estado do Cliente\rCEP do Cliente"_s);
    const QString row = u"("_s + labels.join(u',') + u")"_s;
    hub_.sql().ExecTmpSql(u"insert into etiqueta (Etiqueta1,Etiqueta2,Etiqueta3,Etiqueta4,Etiqueta5,Etiqueta6) values "_s
                          + QStringList{row, row, row, row}.join(u','));
    auto report = std::make_shared<printing::TMalaDireta>();
    db::Query etiqueta(&hub_.Tmp);
    if (hub_.sql().OpenQueryRetrying(etiqueta, hub_.Tmp, u"select * from etiqueta"_s, true))
        report->load(etiqueta);
    report->setLayout(printing::LabelLayout::fromWorkstation(hub_));
    printing::PreVisualizaNovo(this, report, u"V"_s);
}

} // namespace stock::internal
