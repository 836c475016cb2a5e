#include "stock/product/screen/listaprodutoscaixa.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/hub/dazivid.h"
#include "shell/menu/screens.h"
#include "shell/routines/conversions.h"
#include "stock/api/product.h"
#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace stock::internal {

using namespace Qt::StringLiterals;

QString productSearchStatement(const QString& filter, const QString& column, const QString& prefix, const QString& typed,
                               const QString& order)
{
    return u"select * from estoque "_s + filter + u" and "_s + column + u" like '"_s + prefix + db::likeEscape(typed)
           + u"%' order by "_s + order;
}

TListaProdutosCaixa::TListaProdutosCaixa(shell::TFormDazivid& hub, QWidget* parent)
    : ui::Screen(parent), EstoqueCx(&hub.ZivaraRede), hub_(hub)
{
    setObjectName(u"ListaProdutosCaixa"_s);
    setWindowTitle(u"Relação de Produtos e Serviços"_s);
    setEnterAsTab(false);
    Ordem = hub_.HasNetworkOption(u"listaprodutosaldomaior"_s) ? u"saldo desc,descricao"_s : u"descricao"_s;
    hub_.setSetting(u"EmpresaCaptura"_s, QString());
    buildScreen();
    resize(960, 560);
    hub_.TipoVideo(this);
}

TListaProdutosCaixa::~TListaProdutosCaixa() = default;

QString TListaProdutosCaixa::nick() const { return hub_.setting(u"ApelidoUsuario"_s); }

void TListaProdutosCaixa::buildScreen()
{
    const auto box = [this](const char* name, int width) {
        QLineEdit* e = ui::edit(this, QString::fromLatin1(name), width);
        e->installEventFilter(this);
        return e;
    };
    DescricaoProduto = box("DescricaoProduto", 300);
    CodProduto = box("CodProduto", 110);
    SubGrupo = box("SubGrupo", 110);
    EdFornecedor = box("EdFornecedor", 180);
    CodFornecedor = box("CodFornecedor", 140);
    for (QLineEdit* e : {CodProduto, SubGrupo, EdFornecedor, CodFornecedor})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    connect(EdFornecedor, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { EdFornecedorExit(); }); });
    EditEmpresa = ui::edit(this, u"EditEmpresa"_s, 80);
    EditEmpresa->setReadOnly(true);
    EditEmpresa->setFocusPolicy(Qt::NoFocus);
    EditEmpresa->setStyleSheet(u"background-color: grey; color: white;"_s);
    CkBuscaQualquerLugar = new QCheckBox(u"&1 - Busca em qualquer parte da Descrição"_s, this);
    CkBuscaQualquerLugar->setObjectName(u"CkBuscaQualquerLugar"_s);
    CkBuscaQualquerLugar->setChecked(hub_.HasNetworkOption(u"listaprodutoqualquerpartedescricao"_s));
    CkBuscaDetalhada = new QCheckBox(u"&2 - Busca na Descrição Detalhada"_s, this);
    CkBuscaDetalhada->setObjectName(u"CkBuscaDetalhada"_s);
    CkBuscaDetalhada->setToolTip(u"Busca na Detalhada só funciona se estiver em minusculo os dados no cadastro"_s);
    CkBuscaDetalhada->setChecked(hub_.HasNetworkOption(u"listaprodutodetalhada"_s));
    for (QCheckBox* c : {CkBuscaQualquerLugar, CkBuscaDetalhada})
        c->setFocusPolicy(Qt::NoFocus);

    DbgProduto = new QTableView(this);
    DbgProduto->setObjectName(u"DbgProduto"_s);
    DbgProduto->setSelectionBehavior(QAbstractItemView::SelectRows);
    DbgProduto->setSelectionMode(QAbstractItemView::SingleSelection);
    DbgProduto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgProduto->verticalHeader()->setDefaultSectionSize(20);
    DbgProduto->installEventFilter(this);
    model = new ui::QueryGridModel(this);
    const auto money = [](const db::Field& f) { return shell::FormatNumberText(f.asFloat(), 2); };
    std::vector<ui::GridColumn> columns = {
        {.field = u"CODIGO"_s, .title = u"Código"_s},
        {.field = u"CODIGOFORNECEDOR"_s, .title = u"Cód Fábrica"_s},
        {.field = u"UNIDADE"_s, .title = u"Und"_s},
        {.field = u"DESCRICAO"_s, .title = u"Descrição"_s},
        {.field = u"TRIBUTARIA"_s, .title = u"Trib"_s, .alignment = Qt::AlignCenter,
         .text = [this](const db::Field&) { return trib(); }},
    };
    if (hub_.HasNetworkOption(u"exibirsaldo"_s))
        columns.push_back({.field = u"SALDO"_s, .title = u"Saldo"_s, .alignment = Qt::AlignRight | Qt::AlignVCenter});
    columns.push_back({.field = u"PRECOVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::Venda),
                       .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (hub_.HasNetworkOption(u"exibirprecopromocaorevenda"_s))
        columns.push_back({.field = u"PRECOPROMOCAO"_s, .title = priceDisplayName(hub_, SellingPrice::Promocao),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (hub_.HasNetworkOption(u"exibirprecorevenda"_s))
        columns.push_back({.field = u"PRECOREVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::Revenda),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (hub_.HasNetworkOption(u"exibirprecopromocaorevenda"_s))
        columns.push_back({.field = u"PRECOPROMOCAOREVENDA"_s, .title = priceDisplayName(hub_, SellingPrice::PromocaoRevenda),
                           .alignment = Qt::AlignRight | Qt::AlignVCenter, .text = money});
    if (hub_.HasNetworkOption(u"exibirfornecedor"_s))
        columns.push_back({.field = u"FORNECEDOR"_s, .title = u"Fornecedor"_s});
    columns.push_back({.field = u"indic_arredondamento"_s, .title = u"IAT"_s, .alignment = Qt::AlignCenter});
    columns.push_back({.field = u"indic_producao"_s, .title = u"IPPT"_s, .alignment = Qt::AlignCenter});
    model->bind(EstoqueCx, std::move(columns));
    DbgProduto->setModel(model);
    connect(DbgProduto, &QTableView::doubleClicked, this, [this] { ui::runGuarded([this] { SigaProdutosClick(); }); });
    connect(DbgProduto->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (current.isValid() && current.row() != EstoqueCx.recNo() - 1)
            EstoqueCx.moveTo(current.row() + 1);
    });

    QPushButton* siga = ui::button(this, u"SigaProdutos"_s, u"Enter"_s, Qt::NoFocus);
    siga->setToolTip(u"Transfere"_s);
    QPushButton* saida = ui::button(this, u"SaidaProdutos"_s, u"Esc"_s, Qt::NoFocus);
    saida->setToolTip(u"Saída "_s);
    Captura = ui::button(this, u"Captura"_s, u"&Captura"_s, Qt::NoFocus);
    Captura->setToolTip(u"Captura Produto de Outra Emrpesa"_s);
    if (hub_.setting(u"MultiEmpresa"_s) == u"N"_s) {
        Captura->hide();
        Captura->setEnabled(false);
    }
    connect(siga, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SigaProdutosClick(); }); });
    connect(saida, &QPushButton::clicked, this, [this] { reject(); });
    connect(Captura, &QPushButton::clicked, this, [this] {
        ui::ShowMessageBox(nick() + u", A Captura de Outra Empresa ainda não está disponível nesta versão do sistema."_s,
                           u"Atenção"_s, u"OK"_s, 0, ui::clYellow);
    });
    setEscapeButton(saida);

    using namespace ui::layout;
    auto* layout = new QVBoxLayout(this);
    auto* search = new QGridLayout;
    const std::pair<QLineEdit*, const char*> boxes[] = {{DescricaoProduto, "Descrição do Produto"}, {CodProduto, "Código"},
                                                        {SubGrupo, "Sub-Grupo"}, {EdFornecedor, "Fornecedor"},
                                                        {CodFornecedor, "Código do Fornecedor"}, {EditEmpresa, "Empresa"}};
    int column = 0;
    for (const auto& [edit, caption] : boxes) {
        QLabel* l = ui::label(this, u"Lb"_s + edit->objectName(), QString::fromUtf8(caption));
        l->setBuddy(edit);
        search->addWidget(l, 0, column);
        search->addWidget(edit, 1, column++);
    }
    layout->addLayout(search);
    layout->addLayout(Row{CkBuscaQualquerLugar, CkBuscaDetalhada, Stretch{}}.create());
    layout->addWidget(DbgProduto, 1);
    layout->addLayout(Row{Stretch{}, Captura, siga, saida}.create());

    PnEscolha = ui::panel(this, u"PnEscolha"_s);
    PnEscolha->setFrameShape(QFrame::Box);
    PnEscolha->setAutoFillBackground(true);
    auto* lines = new QGridLayout(PnEscolha);
    const char* const choiceLines[][2] = {{"Codigo", "Código Interno :  "}, {"Fabrica", "Código Fábrica  :  "},
                                          {"Preco", "Preço de Venda  :  "}, {"Produto", "   Descrição do Produto"},
                                          {"Empresa", "  Empresa"}};
    int r = 0;
    for (const auto& line : choiceLines) {
        QLabel* caption = ui::label(PnEscolha, u"LbEscolha"_s + QString::fromLatin1(line[0]), QString::fromUtf8(line[1]));
        QLabel* value = ui::label(PnEscolha, u"Escolha"_s + QString::fromLatin1(line[0]));
        choice.insert(QString::fromLatin1(line[0]), value);
        choice.insert(u"Lb"_s + QString::fromLatin1(line[0]), caption);
        lines->addWidget(caption, r, 0);
        lines->addWidget(value, r++, 1);
    }
    QPushButton* transfere = ui::button(PnEscolha, u"PnEscolhaTranfere"_s, u"&Transfere para o Caixa"_s);
    QPushButton* ok = ui::button(PnEscolha, u"PnEscolhaOk"_s, u"&Finalizar Pesquisa"_s);
    QPushButton* refazer = ui::button(PnEscolha, u"PnEscolhaRefazer"_s, u"&Refazer Pesquisa"_s);
    lines->addLayout(Row{transfere, ok, refazer}.create(), r, 0, 1, 2);
    connect(transfere, &QPushButton::clicked, this, [this] { PnEscolhaTranfereClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { PnEscolhaOkClick(); });
    connect(refazer, &QPushButton::clicked, this, [this] { PnEscolhaRefazerClick(); });
    PnEscolha->hide();
}

void TListaProdutosCaixa::Mostrar(shell::TFormDazivid& hub, const QString& company, const QString& moduleName,
                                  const QString& condition, bool priceChoice, QWidget* parent)
{
    TListaProdutosCaixa list(hub, parent);
    list.PnPrecoEnabled = priceChoice;
    list.prepare(company, moduleName, condition);
    list.exec();
}

void TListaProdutosCaixa::prepare(const QString& company, const QString& moduleName, const QString& condition)
{
    company_ = company;
    condition_ = condition.trimmed();
    Q_UNUSED(moduleName);
    const QString and_ = condition_.isEmpty() ? QString() : u" and "_s + condition_;
    if (!company.isEmpty())
        baseFilter_ = u"where Empresa="_s + db::quote(company) + u" and Ativo<>'N'"_s + and_;
    else
        baseFilter_ = u"where Ativo<>'N'"_s + and_;
    Filtro = baseFilter_;
    EditEmpresa->setText(company);
    const QString system = hub_.setting(u"NomeModulo"_s);
    const bool companyShown = !company.isEmpty() || system == u"CINELAR"_s || system == u"RUZAVIR"_s;
    EditEmpresa->setVisible(companyShown);
    findChild<QLabel*>(u"LbEditEmpresa"_s)->setVisible(companyShown);
    searchOnEnter_ = hub_.HasLocalOption(u"buscaotimizadainternet"_s);
    if (searchOnEnter_)
        findChild<QLabel*>(u"LbDescricaoProduto"_s)->setText(u"Digite Descrição + Enter"_s);
    hub_.setSetting(u"Produto"_s, QString());
    // The ICMS rates of the tax codes, for the column "Trib".
    const bool local = QStringList{u"REZORU RO ZOVED"_s, u"RUZAVIR"_s, u"PETRAX"_s, u"CINELAR"_s}.contains(system);
    db::Connection& taxes = local ? hub_.ZivaraLocal : hub_.ZivaraRede;
    db::Query rates(&taxes);
    if (hub_.OpenQueryRetrying(rates, taxes, u"select codigo,icms from tributo"_s, false))
        for (rates.first(); !rates.eof(); rates.next())
            taxRates_.insert(rates.field(0).asString(), rates.field(1).asFloat());
    open(u"select * from estoque "_s + Filtro + u" order by "_s + Ordem + u" limit 0,50"_s);
    DescricaoProduto->setFocus();
}

void TListaProdutosCaixa::open(const QString& sql)
{
    hub_.OpenQueryRetrying(EstoqueCx, hub_.ZivaraRede, sql, false);
    model->reload();
    if (!EstoqueCx.isEmpty())
        DbgProduto->setCurrentIndex(model->index(EstoqueCx.recNo() - 1, 0));
    shell::ColorGridTitles(DbgProduto, ui::clMaroon, ui::clWhite, 3);
}

void TListaProdutosCaixa::search(const QString& column, const QString& prefix, const QString& typed)
{
    open(productSearchStatement(Filtro, column, prefix, typed, Ordem));
}

QString TListaProdutosCaixa::trib() const
{
    if (EstoqueCx.textOf(u"COBRARICMSSUBSTITUICAO"_s) == u"T"_s)
        return u"F 00"_s;
    if (EstoqueCx.textOf(u"COBRARICMS"_s) != u"T"_s)
        return u"I 00"_s;
    const double rate = taxRates_.value(EstoqueCx.textOf(u"TRIBUTARIA"_s));
    if (rate <= 0)
        return u"T"_s;
    const bool whole = rate == std::floor(rate);
    return u"T "_s + (whole ? shell::FormatZeroPadded(qint64(rate), 2) : u"00"_s);
}

bool TListaProdutosCaixa::searchKey(QWidget* box, int key, const QString& text)
{
    const QString prefix = CkBuscaQualquerLugar->isChecked() ? u"%"_s : QString();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (box == EdFornecedor) {
            // Leaving the supplier box applies its filter.
            CodFornecedor->setFocus();
            if (!CodFornecedor->hasFocus())
                EdFornecedorExit();
            return true;
        }
        if (box == DbgProduto) {
            SigaProdutosClick();
            return true;
        }
        auto* edit = qobject_cast<QLineEdit*>(box);
        if (!edit || edit->text().isEmpty())
            return true;
        const QString description = DescricaoProduto->text().trimmed(), code = CodProduto->text().trimmed(),
                      subgroup = SubGrupo->text().trimmed(), factory = CodFornecedor->text().trimmed();
        if (!description.isEmpty()) {
            if (searchOnEnter_)
                search(u"Descricao"_s, prefix, description);
            else
                SigaProdutosClick();
        } else if (!code.isEmpty()) {
            if (searchOnEnter_)
                search(u"codigo"_s, prefix, code);
            else if (code != EstoqueCx.textOf(u"CODIGO"_s) && EstoqueCx.recordCount() > 1)
                ui::ShowMessageBox(nick() + u", O Código ("_s + CodProduto->text() + u") não existe !!! Tecle (Enter)."_s,
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            else
                SigaProdutosClick();
        } else if (!subgroup.isEmpty()) {
            search(u"subgrupo"_s, prefix, subgroup);
        } else if (!factory.isEmpty()) {
            if (searchOnEnter_)
                search(u"codigofornecedor"_s, prefix, factory);
            else if (factory != EstoqueCx.textOf(u"CODIGOFORNECEDOR"_s))
                ui::ShowMessageBox(nick() + u", O Código do produto ("_s + CodFornecedor->text()
                                       + u") não foi Encontrado Tecle (Enter)."_s,
                                   u"Atenção"_s, u"ERRO"_s, 0, ui::clYellow);
            else
                SigaProdutosClick();
        }
        return true;
    }
    if (searchOnEnter_ || key == Qt::Key_Backspace || text.isEmpty() || !text.at(0).isPrint())
        return false;
    auto* edit = qobject_cast<QLineEdit*>(box);
    if (!edit)
        return false;
    const QString typed = edit->text() + (edit == DescricaoProduto ? text : text.toUpper());
    if (edit == CodProduto)
        search(u"Codigo"_s, prefix, typed);
    else if (edit == DescricaoProduto)
        search(CkBuscaDetalhada->isChecked() ? u"Detalhada"_s : u"Descricao"_s, prefix, typed);
    else if (edit == CodFornecedor)
        search(u"CodigoFornecedor"_s, QString(), typed);
    return false;
}

bool TListaProdutosCaixa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        if (k->key() == Qt::Key_Escape)
            return ui::Screen::eventFilter(watched, event);
        if (w == DbgProduto && k->key() == Qt::Key_Up && DbgProduto->currentIndex().row() <= 0) {
            DescricaoProduto->setFocus();
            return true;
        }
        if (w != DbgProduto && k->key() == Qt::Key_Down && w != EdFornecedor) {
            DbgProduto->setFocus();
            DbgProduto->setCurrentIndex(model->index(std::max(0, EstoqueCx.recNo() - 1), 0));
            return true;
        }
        bool consumed = false;
        ui::runGuarded([&] { consumed = searchKey(w, k->key(), k->text()); });
        return consumed;
    }
    return ui::Screen::eventFilter(watched, event);
}

void TListaProdutosCaixa::EdFornecedorExit()
{
    const QString typed = EdFornecedor->text().trimmed();
    // The caller's condition stays: a supplier never widens the list past it.
    const QString and_ = condition_.isEmpty() ? QString() : u" and "_s + condition_;
    if (!typed.isEmpty()) {
        Filtro = (!EditEmpresa->isHidden() ? u"where empresa="_s + db::quote(EditEmpresa->text()) + u" and Ativo<>'N'"_s
                                                 : u"where Ativo<>'N'"_s)
                 + and_ + u" and Fornecedor like '"_s + db::likeEscape(typed) + u"%'"_s;
        open(u"select * from estoque "_s + Filtro + u" order by "_s + Ordem);
    } else if (Filtro.contains(u"fornecedor"_s, Qt::CaseInsensitive)) {
        Filtro = baseFilter_;
    }
}

void TListaProdutosCaixa::fillChoice(const QString& company)
{
    choice.value(u"Empresa"_s)->setText(company);
    choice.value(u"Produto"_s)->setText(u" "_s + EstoqueCx.textOf(u"DESCRICAO"_s));
    const QString factory = EstoqueCx.textOf(u"CODIGOFORNECEDOR"_s);
    choice.value(u"Fabrica"_s)->setText(u" "_s + factory);
    choice.value(u"Fabrica"_s)->setVisible(!factory.isEmpty());
    choice.value(u"LbFabrica"_s)->setVisible(!factory.isEmpty());
    choice.value(u"Preco"_s)->setText(u" "_s + hub_.setting(u"GlobalMoeda"_s) + u" "_s
                                      + shell::FormatNumberText(EstoqueCx.fieldByName(u"PRECOVENDA"_s).asFloat(),
                                                                shell::MoneyDecimals()));
}

void TListaProdutosCaixa::SigaProdutosClick()
{
    if (!EstoqueCx.isOpen() || EstoqueCx.isEmpty())
        return;
    choice.value(u"Codigo"_s)->setText(u" "_s + EstoqueCx.textOf(u"CODIGO"_s));
    const QString system = hub_.setting(u"SistemaAtivo"_s);
    if (system != u"Rezoru ro Zoved"_s && system != u"Cinelar"_s && system != u"Ruzavir"_s) {
        PnEscolhaTranfereClick();
        return;
    }
    fillChoice(EstoqueCx.textOf(u"EMPRESA"_s));
    shell::ShowCenteredPanel(PnEscolha, DbgProduto, width(), height(), true);
}

void TListaProdutosCaixa::PnEscolhaTranfereClick()
{
    hub_.setSetting(u"Produto"_s, choice.value(u"Codigo"_s)->text().trimmed());
    accept();
}

void TListaProdutosCaixa::PnEscolhaOkClick()
{
    hub_.setSetting(u"EmpresaCaptura"_s, QString());
    hub_.setSetting(u"Produto"_s, QString());
    reject();
}

void TListaProdutosCaixa::PnEscolhaRefazerClick()
{
    PnEscolha->hide();
    DescricaoProduto->setFocus();
}

} // namespace stock::internal
