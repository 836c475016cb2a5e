// The customer register: its toolbar and list, its opening on one named
// customer, and the edit, save, cancel and deletion of a row. Its pages,
// contacts, panels, pictures, clone, e-mail list and keys stand beside it in
// files of their own (gercliente*.cpp), the rules of a typed column in
// customerfields.cpp.
#include "parties/gercliente.h"
#include "parties/cascade.h"
#include "parties/customerfields.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "data/genericodb.h"
#include "platform/db/sqltext.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/calendario.h"
#include "shell/dialogs/cursomenu.h"
#include "shell/hub/context.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/datasetlists.h"
#include "shell/hub/panels.h"
#include "shell/hub/rights.h"
#include "shell/hub/sqlhelpers.h"
#include "platform/db/query.h"
#include "shell/menu/screens.h"
#include "shell/routines/text.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QShowEvent>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>
#include "shell/cfg.h"

namespace parties::internal {

using namespace Qt::StringLiterals;

TGerCliente::TGerCliente(shell::HubContext& hub, QWidget* parent)
    : ui::Screen(parent), Cliente(&hub.ZivaraRede), Contat(&hub.ZivaraRede), VendedorSaude(&hub.ZivaraRede), hub_(hub), rules_(hub),
      fieldRules_(hub)
{
    setObjectName(u"GerCliente"_s);
    setWindowTitle(u"Cliente"_s);
    setEnterAsTab(false);
    buildScreen();
    // A right click shows the control's help topic; on Clonar it pops up
    // the course menu about the button instead.
    shell::ConnectHelpTopics(this, hub_);
    disconnect(Clonar, &QWidget::customContextMenuRequested, nullptr, nullptr);
    connect(Clonar, &QWidget::customContextMenuRequested, this,
            ui::guarded([this](const QPoint& at) { shell::CursoMenu(hub_)->popupFor(Clonar, Clonar->mapToGlobal(at)); }));
    Cliente.events.beforeInsert = [this](db::Query&) {
        if (!guardOpen_ && !(Cliente.isEmpty() && Incluir->isVisibleTo(this) && Incluir->isEnabled()))
            ui::quietAbort();
    };
    Cliente.events.afterInsert = [this](db::Query& q) { ClienteAfterInsert(q); };
    Cliente.events.afterScroll = [this](db::Query&) { ClienteAfterScroll(); };
    Cliente.events.afterCancel = [this](db::Query&) { clearOld(); };
    hub_.panels().TipoVideo(this);
}

TGerCliente::~TGerCliente()
{
    if (!closed_)
        ui::runGuarded([this] { dropNamelessRows(); });
    // Hiding the dialog takes the focus off its edits: what they hold is no
    // typing to store. It is hidden here, while the screen is whole, not by
    // the dialog's own destructor after it.
    showingRow_ = true;
    hide();
}

// ------------------------------------------------------------------ building

void TGerCliente::buildScreen()
{
    auto* layout = new QVBoxLayout(this);
    using shell::plainVerb;
    std::vector<shell::Verb> verbs{
        plainVerb("Busca", u"&Busca"_s, u"Localizar Evento"_s, [this] { BuscaClick(); }),
        plainVerb("Filtro", u"&Filtro"_s, u"Selecionar Clientes"_s, [this] { FiltroClick(); }),
        plainVerb("FiltroAtivo", u"&Filtro"_s, u"Filtro Ativo"_s, [this] { FiltroClick(); }, true),  // while a filter holds
        plainVerb("Excluir", u"&Excluir"_s, u"Excluir Registro"_s, [this] { ExcluirClick(); }),
        plainVerb("Cancelar", u"Cance&Lar"_s, u"Cancelar"_s, [this] { CancelarClick(); }),
        plainVerb("Incluir", u"Incluir"_s, u"Incluir Novo"_s, [this] { IncluirClick(); }),
        plainVerb("Salvar", u"&Salvar"_s, u"Salvar Registro"_s, [this] { SalvarClick(); }),
        plainVerb("Refresh", u"&Refresh"_s, u"Rearumar Arquivo"_s, [this] { RefreshClick(); }),
        plainVerb("Atividade", u"Atividade"_s, u"Tabela de Atividade"_s, [this] { AtividadeClick(); }),
        plainVerb("Clonar", u"Clo&nar"_s, u"Clonar Cliente"_s, [this] { ClonarClick(); }),
        plainVerb("ListaEmail", u"Lista Email"_s, u"Gera Arquivo com Lista de Email"_s, [this] { ListaEmailClick(false); }),
        plainVerb("Preview", u"&Preview"_s, u"Imprimir Clientes"_s, [this] { PreviewClick(); }),
        plainVerb("MalaDireta", u"Mala Direta"_s, u"Gerar Etiquetas de Mala Direta"_s, [this] { MalaDiretaClick(); }),
        plainVerb("Saida", u"Esc"_s, u"Saída "_s, [this] { close(); }),
    };
    // Each button as wide as its caption: the whole bar fits a 1024-pixel screen.
    verbs_ = new shell::VerbBar(hub_, this, u"Botoes"_s, std::move(verbs), {.push = true, .fit = 20});
    verbs_->bind({{&Busca, "Busca"}, {&Filtro, "Filtro"}, {&FiltroAtivo, "FiltroAtivo"}, {&Excluir, "Excluir"},
                  {&Cancelar, "Cancelar"}, {&Incluir, "Incluir"}, {&Salvar, "Salvar"}, {&Refresh, "Refresh"},
                  {&Atividade, "Atividade"}, {&Clonar, "Clonar"}, {&ListaEmail, "ListaEmail"}, {&Preview, "Preview"},
                  {&MalaDireta, "MalaDireta"}, {&Saida, "Saida"}});
    layout->addWidget(verbs_);
    setEscapeButton(Saida);

    model = new ui::QueryGridModel(this);
    model->bind(Cliente, {{.field = u"EMPRESA"_s, .title = u"Empresa (F3)"_s, .editable = true},
                          {.field = u"FANTASIA"_s, .title = u"Nome Fantasia"_s, .editable = true},
                          {.field = u"NOME"_s, .title = u"Razão Social"_s, .editable = true},
                          {.field = u"APELIDO"_s, .title = u"Nome Contato"_s, .editable = true},
                          {.field = u"ATIVIDADE"_s, .title = u"Atividade [ F3 ]"_s, .editable = true}});
    model->setCellEditor([this](int row, const QString& field, const QString& text) {
        return goToRow(row) && (setFieldText(field, text), true);
    });
    // Rows of an even number are light blue; the current cell is yellow
    // with black text.
    model->setCellRule([](int row, int, int role) -> QVariant {
        if (row >= 0 && role == Qt::BackgroundRole && (row + 1) % 2 == 0)
            return QColor(223, 239, 255);
        return {};
    });
    DbgCliente = shell::registerGrid(this, u"DbgCliente"_s, model, {100, 240, 280, 120, 130}, this);
    DbgCliente->setMinimumHeight(200);
    {
        QPalette p = DbgCliente->palette();
        p.setColor(QPalette::Highlight, Qt::yellow);
        p.setColor(QPalette::HighlightedText, Qt::black);
        DbgCliente->setPalette(p);
    }
    // Beside the grid: the photo and its buttons.
    const PhotoControls photo = pictureControls(this, u"FOTO"_s, u"ImLogo"_s, u"Foto"_s, u"Fotografia"_s, QSize(120, 140));
    ImLogo = photo.picture;
    {
        using namespace ui::layout;
        auto* top = new QHBoxLayout;
        top->addWidget(DbgCliente, 1);
        top->addLayout(Column{ImLogo, photo.paste, photo.take, photo.clear, Stretch{}}.create());
        layout->addLayout(top, 1);
    }
    shell::followRows(DbgCliente, showingRow_, [this] { return Cliente.recNo() - 1; }, [this](int row) { return goToRow(row); });
    connect(DbgCliente->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        ui::runGuarded([&] {
            if (Cliente.state() == db::DatasetState::Insert) {
                shell::tellUser(u" Você está em modo de Inclusão não é possível redefinir order de exibição !!!"_s, ui::clRed);
                DbgCliente->setFocus();
                return;
            }
            loadList(model->fieldName(section));
        });
    });

    buildPages();
    layout->addWidget(Paginas);
    Status = ui::label(this, u"Status"_s);
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Status);
    buildFilterPanel();
    buildEmailPanel();
    buildSearchPanel();
    buildPrintPanel();
    buildMailingPanel();
}

// ------------------------------------------------------------------ opening

void TGerCliente::EditarCliente(shell::HubContext& hub, const QString& name, const QString& company, const QString& phone,
                                const QString& mode, QWidget* parent)
{
    bool created = false;
    TGerCliente* screen = shell::Screens::openSingle<TGerCliente>(
        [&] {
            auto* s = new TGerCliente(hub, parent);
            s->setAttribute(Qt::WA_DeleteOnClose);
            return s;
        },
        &created);
    screen->prepare(name, company, phone);
    if (!created)
        return;
    if (mode == u"M"_s || !shell::TrimText(name).isEmpty())
        screen->exec();
    else
        screen->show();
}

void TGerCliente::dropNamelessRows()
{
    hub_.sql().ExecNetworkSql(u"delete from cliente where Fantasia='' or fantasia is null or fantasia='0'"_s);
}

QString TGerCliente::sortField() const { return u"FANTASIA"_s; }

void TGerCliente::prepare(const QString& name, const QString& company, const QString& phone)
{
    dropNamelessRows();
    DbgCliente->setColumnHidden(0, shell::cfg::text(hub_.settings, shell::cfg::MultiEmpresa) == u"N"_s);
    clearOld();
    Excluir->setVisible(hub_.rights().UserHasRight(u"AeiExcluirCliente"_s));
    Incluir->setVisible(hub_.rights().UserHasRight(u"AeiIncluirCliente"_s));
    Clonar->setVisible(Incluir->isVisibleTo(this));
    Preview->setVisible(hub_.rights().UserHasRight(u"AeiImprimirCliente"_s));
    MalaDireta->setVisible(Preview->isVisibleTo(this));
    Atividade->setEnabled(hub_.rights().UserHasRight(u"clienteveratividadetipocli"_s));
    mayAlter_ = hub_.rights().UserHasRight(u"AeiAlterarCliente"_s);
    mayAlterKeys_ = hub_.rights().UserHasRight(u"ClienteAlterarCampos"_s);
    if (restaurant_) {
        hub_.lists().FillComboDistinct(TipoClienteRuzavir, hub_.ZivaraRede, u"tipocli"_s, u"Tipo"_s, {}, true);
        hub_.lists().FillComboDistinct(CbFormaUsual, hub_.ZivaraRede, u"formapag"_s, u"Descricao"_s, {}, true);
        hub_.lists().FillComboFromTable(VendedorRuzavir, hub_.ZivaraRede, u"vendedor"_s, u"nome"_s, {}, u"limit 0,500"_s, false, true);
        Paginas->setCurrentWidget(PgRuzavir);
    }
    // The code and its caption go together (whichever page is current).
    const bool showCode = hub_.rights().UserHasRight(u"aeiclientevercodigo"_s);
    edits.value(u"codigo"_s)->setVisible(showCode);
    findChild<QLabel*>(u"Lbcodigo"_s)->setVisible(showCode);
    createMode_ = false;
    const QString wanted = shell::TrimText(name);
    if (wanted.isEmpty()) {
        loadList(sortField());
        DbgCliente->setFocus();
        return;
    }
    db::Query known(&hub_.ZivaraRede);
    if (hub_.sql().OpenQueryRetrying(known, hub_.ZivaraRede,
                                     u"select recno from cliente where fantasia="_s + db::quote(wanted) + u" limit 0,1"_s, false)
        && !known.isEmpty()) {
        hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente where fantasia="_s + db::quote(wanted), false);
        model->reload();
        loadContacts();
        showRow();
        shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, 1);
        setWindowTitle(u" Edição de Cliente Específico"_s);
        return;
    }
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, u"select * from cliente order by fantasia limit 0,0"_s, false);
    Filtro->setEnabled(false);
    FiltroAtivo->setEnabled(false);
    mayAlter_ = true;
    createMode_ = true;
    guardOpen_ = true;
    Cliente.append();
    guardOpen_ = false;
    Cliente.fieldByName(u"FONERESIDENCIAL"_s).setAsString(phone);
    Cliente.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    Cliente.fieldByName(u"EMPRESA"_s).setAsString(company);
    Cliente.fieldByName(u"FANTASIA"_s).setAsString(wanted);
    Cliente.fieldByName(u"CGC"_s).setAsString(QString());
    Cliente.fieldByName(u"NOME"_s).setAsString(wanted);
    Cliente.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    Cliente.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    model->reload();
    showRow();
    setWindowTitle(u"Inclusão de Clientes"_s);
}

void TGerCliente::loadList(const QString& orderField, bool capped)
{
    const ListLoad load = rules_.listLoad(filter.condition, orderField, capped ? 100 : 0);
    listTotal_ = load.total;
    listCap_ = load.cap;
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, load.sql, false);
    model->reload();
    showCount();
    const int sorted = model->columnOf(orderField);
    shell::ColorGridTitles(DbgCliente, ui::clMaroon, ui::clWhite, sorted < 0 ? 1 : sorted);
    loadContacts();
    showRow();
}

// ------------------------------------------------------------------ rows

void TGerCliente::ClienteAfterInsert(db::Query& q)
{
    clearOld();
    Status->setText(u"Inclusão"_s);
    Paginas->setCurrentWidget(firstPage());
    q.fieldByName(u"TIPOCLI"_s).setAsString(u"BOM"_s);
    q.fieldByName(u"contribuinte"_s).setAsString(u"T"_s);
    q.fieldByName(u"ESTADO"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EstadoEmpresa));
    q.fieldByName(u"CIDADE"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::CidadePadrao));
    q.fieldByName(u"EMPRESA"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::EmpresaPadrao));
    q.fieldByName(u"CLIENTEDESDE"_s).setAsDate(QDate::currentDate());
    q.fieldByName(u"PAIS"_s).setAsString(shell::cfg::text(hub_.settings, shell::cfg::GlobalPais));
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::SugiraCodigoCliente))
        q.fieldByName(u"codigo"_s).setAsString(data::moduleOf(hub_).ProximoCodigoCliente());
}

void TGerCliente::ClienteAfterScroll()
{
    Status->clear();
    loadContacts();
    showRow();
}

void TGerCliente::showRow()
{
    showingRow_ = true;
    const bool any = Cliente.isOpen() && Cliente.currentRow();
    for (auto it = edits.begin(); it != edits.end(); ++it) {
        const QString text = any ? Cliente.textOf(it.key()) : QString();
        if (it.value()->text() != text)
            it.value()->setText(text);
    }
    for (auto it = boundControls.begin(); it != boundControls.end(); ++it) {
        const QString text = any ? Cliente.textOf(it.key()) : QString();
        if (ui::controlText(it.value()).remove(u'\r') == QString(text).remove(u'\r'))
            continue;
        ui::setControlText(it.value(), text);
        // A name the list lacks shows none.
        if (auto* c = qobject_cast<QComboBox*>(it.value()); c && c->currentText() != text)
            c->setCurrentIndex(-1);
    }
    if (CbPreco) {
        // An empty level is the first entry.
        const int level = any ? Cliente.textOf(u"preco"_s).trimmed().toInt() : 0;
        CbPreco->setCurrentIndex(level >= 0 && level < CbPreco->count() ? level : 0);
    }
    if (any) {
        const QModelIndex current = DbgCliente->currentIndex();
        const int row = Cliente.recNo() - 1;
        if (!current.isValid() || current.row() != row)
            DbgCliente->setCurrentIndex(model->index(row, current.isValid() ? current.column() : 1));
    }
    showPictures();
    showingRow_ = false;
}

void TGerCliente::rememberOld()
{
    oldName_ = Cliente.textOf(u"FANTASIA"_s);
    oldLimit_ = Cliente.textOf(u"LIMITECREDITO"_s);
    oldDue_ = Cliente.textOf(u"VENCIMENTO"_s);
    remembered_ = true;
}

void TGerCliente::clearOld()
{
    oldName_.clear();
    oldLimit_.clear();
    oldDue_.clear();
    remembered_ = false;
}

bool TGerCliente::beginEdit()
{
    if (editing(Cliente))
        return true;
    if (!Cliente.isOpen() || !Cliente.currentRow())
        return false;
    if (!mayAlter_) {
        shell::tellUser(u" Você não tem Direito a Alterar este arquivo, operação Abortarda !!!"_s, ui::clRed);
        showRow();
        return false;
    }
    if (!shell::askYes(u", Deseja Realmente alterar este Arquivo ?"_s)) {
        showRow();
        return false;
    }
    rememberOld();
    Cliente.edit();
    Status->setText(u"Alteração"_s);
    return true;
}

void TGerCliente::refuse(const Refusal& r)
{
    if (!r.shown && !r.text.isEmpty())
        ui::ShowMessageBox(r.text, r.title, r.kind, 0, r.colour);
    for (int i = 0; i < Paginas->count(); ++i)
        if (!r.page.isEmpty() && Paginas->tabText(i) == r.page)
            Paginas->setCurrentIndex(i);
    if (QLineEdit* e = edits.value(r.field.toLower()); e && !r.page.isEmpty()) {
        if (e->isVisibleTo(this))
            e->setFocus();
    } else if (const int column = model->columnOf(r.field); column >= 0) {
        DbgCliente->setCurrentIndex(model->index(qMax(0, Cliente.recNo() - 1), column));
        DbgCliente->setFocus();
    }
}

void TGerCliente::setFieldText(const QString& fieldName, const QString& typed)
{
    if (!Cliente.isOpen())
        return;
    if (Cliente.state() == db::DatasetState::Browse) {
        if (Cliente.isEmpty())
            return;
        if (!beginEdit())
            return;
    }
    const CustomerFieldRules::Typed t = fieldRules_.apply(Cliente, fieldName, typed, mayAlterKeys_);
    if (!t.showRow) {
        // What was typed stays on screen, to be mended.
        model->refreshCurrent();
        refuse(*t.refusal);
        return;
    }
    if (t.refusal)
        refuse(*t.refusal);
    model->refreshCurrent();
    showRow();
    if (QLineEdit* e = edits.value(t.next))
        e->setFocus();
}

bool TGerCliente::goToRow(int row)
{
    if (row == Cliente.recNo() - 1)
        return true;
    if (editing(Cliente) && !SalvarClick())
        return false;
    Cliente.moveTo(row + 1);
    return true;
}

// ------------------------------------------------------------------ toolbar

void TGerCliente::IncluirClick()
{
    if (contactsActive) {
        insertContact();
        return;
    }
    if (editing(Cliente) && !SalvarClick())
        return;
    guardOpen_ = true;
    Cliente.append();
    guardOpen_ = false;
    model->reload();
    loadContacts();
    showRow();
    DbgCliente->setCurrentIndex(model->index(Cliente.recNo() - 1, 1));
    DbgCliente->setFocus();
}

bool TGerCliente::SalvarClick()
{
    // What is being typed is taken first: the toolbar takes no focus.
    ui::takeTypedText(this);
    if (contactsActive && editing(Contat))
        return saveContact();
    storeFocused();
    if (!editing(Cliente))
        return true;
    const bool isNew = Cliente.state() == db::DatasetState::Insert;
    if (auto r = rules_.checkBeforeSave(Cliente, isNew, restaurant_)) {
        refuse(*r);
        return false;
    }
    if (Cliente.textOf(u"preco"_s) == u"0"_s)
        Cliente.fieldByName(u"preco"_s).setNull();
    const db::Field birth = Cliente.fieldByName(u"NASCIMENTO"_s);
    if (!birth.isNull() && birth.asDate().isValid())
        Cliente.fieldByName(u"ANIVERSARIO"_s).setAsString(birth.asDate().toString(u"dd/MM"_s));
    const QString newName = shell::TrimText(Cliente.textOf(u"FANTASIA"_s));
    Cliente.fieldByName(u"FANTASIA"_s).setAsString(newName);

    // The row and its rename cascade are one write: a failure takes both back.
    const QString failure = postWithCascade(hub_, Cliente, [&](db::WriteStatements& w) {
        if (!isNew && remembered_)
            rules_.runRename(w, oldName_, newName);
    });
    if (!failure.isEmpty()) {
        hub_.panels().ShowStatusPanel(QString());
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Falha ao gravar o cliente "_s + newName + u": "_s + failure);
        shell::tellUser(u", não foi possível gravar o Cliente, nada foi alterado: "_s + failure, ui::clRed, u"ERRO"_s);
        // The dataset may believe the row stored: read back what the server has.
        const QString keep = isNew ? QString() : oldName_;
        if (editing(Cliente))
            Cliente.cancel();
        clearOld();
        reopenAt(keep);
        return false;
    }
    afterSave(isNew);
    return true;
}

void TGerCliente::reopenAt(const QString& fantasia)
{
    hub_.sql().OpenQueryRetrying(Cliente, hub_.ZivaraRede, Cliente.sql, false);
    if (!fantasia.isEmpty())
        Cliente.locate(u"FANTASIA"_s, {fantasia});
    model->reload();
    loadContacts();
    showRow();
}

void TGerCliente::showCount()
{
    setWindowTitle(filter.condition.isEmpty() ? CustomerRules::listCaption(listTotal_, listCap_)
                                              : QString::number(Cliente.recordCount()) + u" Cliente(s)"_s);
}

void TGerCliente::afterSave(bool isNew)
{
    const QString name = Cliente.textOf(u"FANTASIA"_s);
    model->refreshCurrent();
    if (isNew && !createMode_) {
        ++listTotal_;
        showCount();
    }
    if (createMode_) {
        createMode_ = false;
        shell::cfg::setText(hub_.settings, shell::cfg::NomeCliente, name);
        clearOld();
        close();
        return;
    }
    const QString limit = Cliente.textOf(u"LIMITECREDITO"_s);
    const QString due = Cliente.textOf(u"VENCIMENTO"_s);
    if (isNew)
        hub_.auditLog().WriteAuditLog(u"Inclusão de Clientes"_s,
                                      u"Incluído cliente "_s + name + u" Vencimento="_s + due + u" Limite="_s + limit);
    if (remembered_ && !shell::TrimText(oldName_).isEmpty() && shell::TrimText(oldName_) != name)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Nome Fantasia de ["_s + oldName_ + u"] para ["_s + name + u"] !!!!"_s);
    if (limit != oldLimit_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s, u"Alterado Limite de Crédito do Cliente ["_s + name + u"] de ["_s + oldLimit_
                                                                   + u"] para ["_s + limit + u"] !!!!"_s);
    if (!isNew && due != oldDue_)
        hub_.auditLog().WriteAuditLog(u"Alteração Cliente"_s,
                                      u"Alterado Vencimento do Cliente ("_s + name + u") de ("_s + oldDue_ + u") para ("_s + due + u") !!!!"_s);
    clearOld();
    loadContacts();
    const QString head = Cliente.textOf(u"matriz"_s);
    if (!head.isEmpty()) {
        db::Query found(&hub_.ZivaraRede);
        if (hub_.sql().OpenQueryRetrying(found, hub_.ZivaraRede, u"select recno from cliente where fantasia="_s + db::quote(head) + u" limit 0,1"_s,
                                         false)
            && found.isEmpty()) {
            refuse({shell::withNickname(u"Empresa Matriz não existe !!!"_s), u"OK"_s, ui::clRed, u"Endereço"_s, u"matriz"_s});
            Status->clear();
            return;
        }
    }
    Status->setText(u"Gravado"_s);
}

void TGerCliente::CancelarClick()
{
    clearOld();
    if (contactsActive) {
        cancelContact();
        return;
    }
    Cliente.cancel();
    model->reload();
    showRow();
    Status->clear();
}

void TGerCliente::RefreshClick()
{
    if (editing(Cliente))
        return;
    reopenAt(Cliente.isEmpty() ? QString() : Cliente.textOf(u"FANTASIA"_s));
}

void TGerCliente::ExcluirClick()
{
    if (contactsActive) {
        deleteContact();
        return;
    }
    if (auto r = rules_.checkDeletable(Cliente.isEmpty(), !Contat.isEmpty())) {
        refuse(*r);
        return;
    }
    if (shell::cfg::isOn(hub_, shell::cfg::networkOption::confirmaexclusao)
        && !shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    if (Cliente.state() == db::DatasetState::Insert) {
        Cliente.cancel();
        model->reload();
        showRow();
        return;
    }
    const QString name = remembered_ ? oldName_ : Cliente.textOf(u"FANTASIA"_s);
    const QString reason = rules_.deletionReason(name);
    if (!reason.isEmpty()) {
        ui::ShowMessageBox(u"Impossível Excluir. Registro Usado em "_s + reason + u" !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
        return;
    }
    if (editing(Cliente))
        Cliente.cancel();
    Cliente.remove();
    clearOld();
    loadList(sortField());
}

void TGerCliente::AtividadeClick()
{
    shell::OpenLookupTableEditor(hub_, u"atividad"_s, u"Atividade"_s, DbgCliente);
    DbgCliente->setFocus();
}


void TGerCliente::showEvent(QShowEvent* event)
{
    ui::Screen::showEvent(event);
    if (event->spontaneous())
        return;
    shell::PlaceUnderTopBar(this, hub_);
    DbgCliente->setFocus();
}

void TGerCliente::closeEvent(QCloseEvent* event)
{
    if (!closed_) {
        closed_ = true;
        ui::runGuarded([this] {
            if (editing(Cliente))
                Cliente.cancel();
            dropNamelessRows();
            Contat.close();
            Cliente.close();
        });
    }
    ui::Screen::closeEvent(event);
}

} // namespace parties::internal
