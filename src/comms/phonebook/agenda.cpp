#include "comms/phonebook/agenda.h"
#include "platform/db/sqltext.h"
#include "platform/ui/color.h"
#include "platform/ui/controltext.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/quietabort.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registerscreen.h"
#include "shell/hub/auditlog.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/rights.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace comms::internal {

using namespace Qt::StringLiterals;

namespace {

struct BookDef {
    const char* table;
    const char* caption;
    const char* order;  // the first list's order
    bool firstFifty;    // the first list holds 50 rows; a search every match
    const char* name;   // the list's first column, the searched one
    const char* tenth;  // the field under "Contato" (empty: none)
};

// By TAgenda::Book.
constexpr BookDef kBooks[] = {
    {"cliente", " Clientes", "fantasia", true, "Fantasia", "Apelido"},
    {"fornec", " Fornecedores", "fantasia", true, "Fantasia", "Contato"},
    {"vendedor", "  Funcionários", "nome", false, "Nome", "Apelido"},
    {"amigos", " Parceiros", "nome", false, "Nome", "Nascimento"},
    {"clipot", " Clientes Potenciais", "fantasia", true, "Fantasia", "Apelido"},
    {"indica", " Parceiro Indicador", "Indicacao", false, "Indicacao", ""},
    {"revenda", "  Revenda", "fantasia", false, "Fantasia", "Contato"},
};

// The ten fields: their slot, caption and the column they show.
struct Slot {
    const char* slot;
    const char* caption;
};
constexpr Slot kSlots[] = {{"FoneComercial", "Fone Comercial"}, {"FoneResidencial", "Fone Residencial"}, {"Fax", "Fax"},
                           {"Endereco", "Endereço"},           {"Bairro", "Bairro"},                     {"Cidade", "Cidade"},
                           {"CEP", "Cep"},                      {"Contato", "Contato"},                   {"Email", "Email"},
                           {"Uf", "UF"}};

constexpr ui::TColor kEvenRow = 16773087;

const BookDef& def(TAgenda::Book b) { return kBooks[size_t(b)]; }

} // namespace

TAgenda::TAgenda(shell::HubContext& hub, QWidget* parent) : ui::Screen(parent), hub_(hub)
{
    setObjectName(u"Agenda"_s);
    setWindowTitle(u"Agenda "_s);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    for (db::Query& q : data_)
        q.setConnection(&hub.ZivaraRede);
    Contatos.setConnection(&hub.ZivaraRede);
    Indicacao.setConnection(&hub.ZivaraRede);
    build();
    declareRegisters();
    resize(760, 560);
}

TAgenda::~TAgenda() = default;

void TAgenda::build()
{
    using shell::plainVerb;
    using shell::Standard;
    auto book = [this](const char* name, const QString& caption, Book b, const QString& right = {}) {
        shell::Verb v = plainVerb(name, caption, {}, [this, b] { choose(b); });
        v.right = right;
        return v;
    };
    std::vector<shell::Verb> verbs{
        book("BtCliente", u"&Cliente"_s, Cliente, u"aeivercliente"_s),
        book("BtFornecedor", u"&Fornecedor"_s, Fornecedor, u"fornecedorver"_s),
        book("BtVendedor", u"F&uncionarios"_s, Vendedor),
        book("BtAmigo", u"Parceiros"_s, Amigos),
        book("BtClientePotencial", u"&Potencial"_s, Potencial),
        book("BtIndicador", u"&Indicador"_s, Indicador),
        book("BtRevendas", u"Revendas"_s, Revenda),
        book("BtEmpresas", u"Empresas"_s, Revenda, u"empresaver"_s),
        plainVerb("Gravar", u"&Salvar"_s, {}, Standard::Save),
        plainVerb("BtIncluir", u"&Incluir"_s, {}, Standard::Insert, {}),
        plainVerb("BtExcluir", u"&Excluir"_s, {}, Standard::Remove, {}),
        plainVerb("Saida", u"( Esc )"_s, {}, [this] { close(); }),
    };
    verbs[9].hidden = verbs[10].hidden = true;
    register_ = new shell::RegisterScreen(hub_, this, u"PnBotoes"_s, std::move(verbs), {.push = true, .columns = 6, .fill = true});
    setEscapeButton(register_->bar()->widget(u"Saida"_s));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->addWidget(register_->bar());
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(ui::label(this, u"LbPesquisa"_s, u"Pesquisa"_s));
    NomePesquisa = ui::edit(this, u"NomePesquisa"_s);
    searchRow->addWidget(NomePesquisa, 1);
    outer->addLayout(searchRow);

    model = new ui::QueryGridModel(this);
    model->bind([this] { return &data(book_); }, [this] {
        std::vector<ui::GridColumn> columns{{.field = QString::fromLatin1(def(book_).name),
                                             .title = book_ == Cliente || book_ == Fornecedor || book_ == Potencial
                                                          ? u"Nome Fantasia"_s
                                                          : u"Nome"_s,
                                             .editable = book_ == Amigos}};
        if (book_ != Indicador)
            for (const char* f : {"FoneComercial", "FoneResidencial", "Email"})
                columns.push_back({.field = QString::fromLatin1(f), .title = QString::fromLatin1(f), .editable = book_ == Amigos});
        else
            for (const char* f : {"Telefone", "Email"})
                columns.push_back({.field = QString::fromLatin1(f), .title = QString::fromLatin1(f)});
        return columns;
    });
    // Even record numbers tinted, the selected cell yellow on black.
    model->setCellRule([this](int row, int, int role) -> QVariant {
        if (row < 0)
            return {};
        const bool current = DbgLista && DbgLista->currentIndex().row() == row;
        if (role == Qt::BackgroundRole)
            return current ? QVariant(ui::toQColor(ui::clYellow)) : (row + 1) % 2 == 0 ? QVariant(ui::toQColor(kEvenRow)) : QVariant();
        if (role == Qt::ForegroundRole && current)
            return ui::toQColor(ui::clBlack);
        return {};
    });
    model->setCellEditor([this](int, const QString& field, const QString& text) {
        if (field.compare(u"Nome"_s, Qt::CaseInsensitive) == 0)
            return typeName(text);
        register_->setFieldText(field, text);
        return true;
    });
    DbgLista = ui::gridView(this, u"DbgLista"_s, model);
    DbgLista->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(DbgLista, 1);
    connect(DbgLista->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& now) {
        if (now.isValid() && !register_->showing())
            ui::runGuarded([&] { register_->goToRow(now.row()); });
    });

    // "Dados Cadastrais": the ten fields, two a row.
    auto* page = new QWidget(this);
    page->setObjectName(u"DadosCadastrais"_s);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    int i = 0;
    for (const Slot& s : kSlots) {
        QLabel* caption = ui::label(page, u"Lb"_s + QString::fromLatin1(s.slot), QString::fromUtf8(s.caption));
        QLineEdit* e = ui::edit(page, QString::fromLatin1(s.slot));
        fields_.insert(QString::fromLatin1(s.slot), e);
        if (QLatin1String(s.slot) == "Contato"_L1)
            LbContato = caption;
        grid->addWidget(caption, i / 2, (i % 2) * 2);
        grid->addWidget(e, i / 2, (i % 2) * 2 + 1);
        ++i;
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& text) {
            const QString field = edits_[size_t(book_)].key(e);
            if (field.isEmpty() || register_->showing())
                return;
            // A date is taken once it is whole (or when the field is left):
            // the keystrokes on the way to one are no date yet.
            if (isDateField(field) && !text.trimmed().isEmpty() && !isWholeDate(text))
                return;
            ui::runGuarded([&] { register_->setFieldText(field, text); });
        });
        // A date left short ("05/11/80") is taken on leaving; a wrong one is
        // told once (its box taking the focus tells it no more) and the
        // stored date shown again.
        connect(e, &QLineEdit::editingFinished, this, ui::oncePerChange(e, [this, e] {
                    const QString field = edits_[size_t(book_)].key(e);
                    if (field.isEmpty() || register_->showing() || !e->isModified() || !isDateField(field))
                        return;
                    ui::runGuarded([&] {
                        QDate day;
                        if (e->text().trimmed().isEmpty() || shell::TryTextToDate(e->text().trimmed(), day)) {
                            register_->setFieldText(field, day.isValid() ? shell::FormatDateText(day) : QString());
                            return;
                        }
                        ui::ShowMessageBox(u"Data Inválida !!!"_s, u"Atenção"_s, u"OK"_s, 0, ui::clRed);
                        register_->show();
                    });
                }));
    }
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(u"Paginas"_s);
    Paginas->addTab(page, u"Dados Cadastrais"_s);
    Paginas->addTab(buildContactPage(), u"Contato Comercial"_s);
    Paginas->addTab(buildReferrerPage(), u"Indicador"_s);
    outer->addWidget(Paginas);

    connect(NomePesquisa, &QLineEdit::textEdited, this, [this](const QString& text) { ui::runGuarded([&] { search(text); }); });
    NomePesquisa->installEventFilter(this);
    DbgLista->installEventFilter(this);
}

QWidget* TAgenda::buildContactPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"ContatoComercial"_s);
    contactModel = new ui::QueryGridModel(this);
    contactModel->bind(Contatos, {{.field = u"Contato"_s, .title = u"Nome"_s},
                                  {.field = u"Telefone"_s, .title = u"Telefone"_s},
                                  {.field = u"Email"_s, .title = u"Email"_s},
                                  {.field = u"Aniversario"_s, .title = u"Aniversário"_s}});
    // Titles maroon with white text, the names green with white text.
    contactModel->setCellRule([](int row, int column, int role) -> QVariant {
        if (row < 0)
            return role == Qt::BackgroundRole ? QVariant(QColor(128, 0, 0)) : role == Qt::ForegroundRole ? QVariant(QColor(Qt::white)) : QVariant();
        if (column == 0)
            return role == Qt::BackgroundRole ? QVariant(QColor(0, 128, 0)) : role == Qt::ForegroundRole ? QVariant(QColor(Qt::white)) : QVariant();
        return {};
    });
    DbgContato = ui::gridView(page, u"DbgContato"_s, contactModel);
    DbgContato->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DbgContato->horizontalHeader()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->addWidget(DbgContato);
    return page;
}

QWidget* TAgenda::buildReferrerPage()
{
    auto* page = new QWidget(this);
    page->setObjectName(u"Indicador"_s);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 4, 0, 0);
    const std::pair<const char16_t*, const char16_t*> boxes[] = {
        {u"Indicacao", u"Nome"}, {u"Telefone", u"Telefone"}, {u"Email", u"Email"}, {u"Aniversario", u"Aniversário Mês / Ano"}};
    int row = 0;
    for (const auto& [column, caption] : boxes) {
        const QString name = QString::fromUtf16(column);
        QLineEdit* e = ui::edit(page, u"Indicador"_s + name);
        e->setReadOnly(true);
        referrer_.insert(name, e);
        grid->addWidget(ui::label(page, u"LbIndicador"_s + name, QString::fromUtf16(caption)), row, 0);
        grid->addWidget(e, row++, 1);
        connect(e, &QLineEdit::textEdited, this, [this, name](const QString& text) {
            // The referrers' own fields are theirs to correct here.
            if (book_ == Indicador && !register_->showing())
                ui::runGuarded([&] { register_->setFieldText(name, text); });
        });
    }
    grid->setRowStretch(row, 1);
    return page;
}

void TAgenda::showPages()
{
    const bool customer = book_ == Cliente;
    Paginas->setTabVisible(0, book_ != Indicador);
    Paginas->setTabVisible(1, customer);
    Paginas->setTabVisible(2, customer || book_ == Indicador);
    Paginas->setCurrentIndex(book_ == Indicador ? 2 : 0);
    // The referrer's name is the list's first column in its own register.
    for (const char* part : {"Indicador", "LbIndicador"})
        if (QWidget* w = Paginas->widget(2)->findChild<QWidget*>(QLatin1String(part) + u"Indicacao"_s))
            w->setVisible(book_ != Indicador);
    for (auto it = referrer_.begin(); it != referrer_.end(); ++it)
        it.value()->setReadOnly(book_ != Indicador);
}

void TAgenda::showReferrer(const db::Query* row)
{
    for (auto it = referrer_.begin(); it != referrer_.end(); ++it)
        it.value()->setText(row && row->isOpen() && !row->isEmpty() && row->hasField(it.key()) ? row->textOf(it.key()) : QString());
}

void TAgenda::showCustomerDetails()
{
    db::Query& customer = data(Cliente);
    const bool any = customer.isOpen() && !customer.isEmpty();
    Indicacao.close();
    if (any)
        Indicacao.open(u"select * from indica where Indicacao="_s + db::quote(customer.textOf(u"Indicacao"_s)));
    showReferrer(&Indicacao);
    Contatos.close();
    if (any)
        Contatos.open(u"select * from contat where Fantasia="_s + db::quote(customer.textOf(u"Fantasia"_s)) + u" order by contato"_s);
    contactModel->reload();
}

void TAgenda::declareRegisters()
{
    for (int b = 0; b < Books; ++b) {
        const Book book = Book(b);
        shell::Register r{.data = &data_[size_t(b)], .grid = DbgLista, .model = model, .edits = &edits_[size_t(b)],
                          .nameField = QString::fromLatin1(def(book).name)};
        const auto refusal = [](const char* what) {
            return u" Você não tem direito a Alterar "_s + QString::fromLatin1(what) + u". Fale com o Supervisor do Sistema !!!"_s;
        };
        if (book == Cliente)
            r.rights.alter = {u"aeialterarcliente"_s}, r.refusals.alter = refusal("Cliente");
        if (book == Fornecedor)
            r.rights.alter = {u"aeialterarfornec"_s}, r.refusals.alter = refusal("Fornecedor");
        if (book == Vendedor)
            r.rights.alter = {u"vendedoralterar"_s}, r.refusals.alter = refusal("Vendedor");
        r.refusals.alterKind = u"ERRO"_s;
        if (book == Amigos) {
            r.ask = {.remove = shell::Ask::Always,
                     .removeText = [this] { return u", Deseja Excluir ["_s + data(Amigos).textOf(u"Nome"_s) + u"] ?"_s; },
                     .onClose = false};
            r.rules.validate = [this]() -> std::optional<shell::Refusal> {
                if (data(Amigos).textOf(u"Nome"_s).trimmed().isEmpty())
                    return shell::Refusal{.text = u"O Nome não pode Ficar em Branco !!!"_s, .field = u"Nome"_s};
                return std::nullopt;
            };
            r.rules.remove = [this]() -> std::optional<shell::Refusal> {
                db::Query& q = data(Amigos);
                const QString name = q.textOf(u"Nome"_s);
                if (q.state() != db::DatasetState::Browse)
                    q.cancel();
                // A deletion the server refused throws before it is audited.
                q.remove();
                hub_.auditLog().WriteAuditLog(u"Exclusão"_s, u"Exclusão em Amigos:"_s + name);
                return std::nullopt;
            };
            r.on.removed = [this] { DbgLista->setFocus(); };
            r.on.inserted = [this] { DbgLista->setFocus(); };
        } else {
            r.ask.onClose = false;  // edits left pending on closing are not stored
        }
        register_->add(std::move(r));
        data_[size_t(b)].events.afterScroll = [this, book](db::Query& row) {
            if (book != book_)
                return;
            register_->show();
            if (book == Cliente)
                showCustomerDetails();
            if (book == Indicador)
                showReferrer(&row);
        };
    }
}

bool TAgenda::isDateField(const QString& field) const
{
    const db::Query& q = data_[size_t(book_)];
    if (!q.isOpen() || !q.hasField(field))
        return false;
    const db::FieldKind kind = q.fieldByName(field).kind();
    return kind == db::FieldKind::Date || kind == db::FieldKind::DateTime;
}

bool TAgenda::isWholeDate(const QString& text)
{
    return QDate::fromString(text.trimmed(), u"dd/MM/yyyy"_s).isValid();
}

bool TAgenda::typeName(const QString& text)
{
    // A partner's name is changed by a supervisor only; a new one by anyone.
    if (book_ != Amigos)
        return false;
    // The name handed back as it stands is no change (a click through the cell).
    if (!register_->inserting() && shell::UpperCaseNoQuotes(text) == data(Amigos).textOf(u"Nome"_s))
        return true;
    if (!register_->inserting()
        && shell::cfg::get(hub_.settings, shell::cfg::TipoUsuario).trimmed().toUpper() != u"SUPERVISOR"_s) {
        ui::ShowMessageBox(u"Só quem pode alterar o nome é o supervisor !!!"_s, u"Atenção..."_s, u"ERRO"_s, 0, ui::clRed);
        if (register_->editing())
            register_->cancel();
        return false;
    }
    register_->setFieldText(u"Nome"_s, shell::UpperCaseNoQuotes(text));
    return true;
}

bool TAgenda::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        hub_.clock().restartIdleTimer();
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Down from the search into the list, up from the list's top back.
        if (watched == NomePesquisa && key == Qt::Key_Down) {
            DbgLista->setFocus();
            return true;
        }
        if (watched == DbgLista && key == Qt::Key_Up && DbgLista->currentIndex().row() <= 0) {
            NomePesquisa->setFocus();
            return true;
        }
    }
    return ui::Screen::eventFilter(watched, event);
}

void TAgenda::FormShow()
{
    const shell::VerbBar& bar = *register_->bar();
    choose(bar.usable(u"BtCliente"_s) ? Cliente : bar.usable(u"BtFornecedor"_s) ? Fornecedor : Vendedor);
}

void TAgenda::choose(Book book)
{
    if (register_->editing())
        register_->cancel();
    for (db::Query& q : data_)
        q.close();
    book_ = book;
    register_->activate(int(book));
    const BookDef& d = def(book);
    // The ten fields bound to the columns of this register.
    QHash<QString, QLineEdit*>& edits = edits_[size_t(book)];
    edits.clear();
    for (auto it = fields_.begin(); it != fields_.end(); ++it) {
        it.value()->clear();
        const bool hiddenForStaff = book == Vendedor && (it.key() == u"Fax"_s || it.key() == u"Uf"_s);
        it.value()->setVisible(!hiddenForStaff);
        if (QLabel* caption = findChild<QLabel*>(u"Lb"_s + it.key()))
            caption->setVisible(!hiddenForStaff);
        if (book == Indicador || hiddenForStaff)
            continue;
        edits.insert(it.key() == u"Contato"_s ? QString::fromLatin1(d.tenth) : it.key(), it.value());
    }
    if (book == Indicador)
        for (const QString& column : {u"Telefone"_s, u"Email"_s, u"Aniversario"_s})
            edits.insert(column, referrer_.value(column));
    LbContato->setText(book == Amigos ? u"Nascimento"_s : u"Contato"_s);
    showPages();
    DbgLista->setEditTriggers(book == Amigos ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
    // Only the partners are added and deleted here.
    register_->bar()->setOffered(u"BtIncluir"_s, book == Amigos);
    register_->bar()->setOffered(u"BtExcluir"_s, book == Amigos);
    reopen(u"select * from "_s + QString::fromLatin1(d.table) + u" order by "_s + QString::fromLatin1(d.order)
           + (d.firstFifty ? u" limit 0,50"_s : QString()));
    setWindowTitle(QString::fromUtf8(d.caption));
    NomePesquisa->clear();
    NomePesquisa->setFocus();
}

void TAgenda::reopen(const QString& sql)
{
    db::Query& q = data(book_);
    q.close();
    q.open(sql);
    // A field the table lacks is not bound.
    QHash<QString, QLineEdit*>& edits = edits_[size_t(book_)];
    for (auto it = edits.begin(); it != edits.end();)
        it = q.isOpen() && q.hasField(it.key()) ? std::next(it) : edits.erase(it);
    model->reload();
    register_->show();
    if (book_ == Cliente)
        showCustomerDetails();
    if (book_ == Indicador)
        showReferrer(&q);
}

void TAgenda::search(const QString& typed)
{
    hub_.clock().restartIdleTimer();
    // An open edit is saved first, by the screen's own checks: a search
    // moves off the row (or reads the list again) and would store it
    // unchecked or lose it. A save refused keeps the user on the row.
    if (register_->editing() && !register_->save())
        return;
    const QString text = shell::UpperCaseNoQuotes(typed);
    const BookDef& d = def(book_);
    if (book_ == Vendedor || book_ == Amigos) {
        // The list keeps every row; the cursor goes to the first match.
        data(book_).locate(QString::fromLatin1(d.name), {text}, true, true);
        register_->show();
        return;
    }
    reopen(u"select * from "_s + QString::fromLatin1(d.table) + u" where "_s + QString::fromLatin1(d.name) + u" like "_s
           + db::quote(db::likeText(text) + u'%') + u" order by "_s + QString::fromLatin1(d.order));
}

void openPhoneBook(shell::HubContext& hub, QWidget* parent, int below)
{
    auto* book = new TAgenda(hub, parent);
    book->FormShow();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect at = book->frameGeometry();
        at.moveCenter(area.center() + QPoint(0, 45));
        if (below >= 0)
            at.moveTop(below);
        book->move(at.topLeft());
    }
    book->exec();
}

} // namespace comms::internal
