// The help window's authoring page ("Montando o Help"), offered on the
// authoring workstation alone: the topics of the module in a grid, their
// text, see-also list and pictures.
#include "comms/helpzivara.h"
#include "platform/db/query.h"
#include "platform/db/sqltext.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/form.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/quietabort.h"
#include "platform/ui/querygridmodel.h"
#include "shell/cfg.h"
#include "shell/components/registerframe.h"
#include "shell/components/registergrid.h"
#include "shell/components/windowhelpers.h"
#include "shell/dialogs/f3sql.h"
#include "shell/hub/clock.h"
#include "shell/hub/context.h"
#include "shell/hub/sqlhelpers.h"
#include "shell/routines/conversions.h"
#include "shell/routines/text.h"
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>

namespace comms::internal {

using namespace Qt::StringLiterals;

namespace {

// The module column picks "GERAL" or a module of the family, each once.
class ModulePickList : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->setEditable(true);
        QStringList names{u"GERAL"_s};
        for (const QString& n : shell::ModuleNames())
            if (!names.contains(n))
                names << n;
        box->addItems(names);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }
};

// The grid's columns: the title first.
const QStringList kGridFields = {u"Topico"_s, u"Contexto"_s, u"Master"_s, u"Modulo"_s, u"Data"_s};

} // namespace

void THelpZivara::buildAuthoringPage()
{
    PgMontando = new QWidget(Pagina);
    PgMontando->setObjectName(u"PgMontando"_s);
    Botoes = new shell::VerbBar(hub_, PgMontando, u"Botoes"_s,
                                {
                                    {.name = u"Incluir"_s, .caption = u"Ins"_s, .glyph = u"incluir.bmp"_s,
                                     .states = shell::EditStates::Browse, .action = [this] { IncluirClick(); }},
                                    {.name = u"Cancelar"_s, .caption = u"Cance&Lar"_s, .glyph = u"cancelar.bmp"_s,
                                     .states = shell::EditStates::Editing, .action = [this] { CancelarClick(); }},
                                    {.name = u"Excluir"_s, .caption = u"&Excluir"_s, .glyph = u"excluir.bmp"_s,
                                     .states = shell::EditStates::Browse, .action = [this] { ExcluirClick(); }},
                                    {.name = u"Gravar"_s, .caption = u"&Salvar"_s, .glyph = u"gravar.bmp"_s,
                                     .states = shell::EditStates::Editing, .action = [this] { GravarClick(); }},
                                    {.name = u"Preview"_s, .caption = u"&Preview"_s, .glyph = u"preview.bmp"_s,
                                     .action = [this] { ImprimirClick(); }},
                                    {.name = u"Cor"_s, .caption = u"Cor"_s, .glyph = u"cores.bmp"_s,
                                     .action = [this] { CorClick(); }},
                                    {.name = u"Fonte"_s, .caption = u"Fonte"_s, .glyph = u"fonte.bmp"_s,
                                     .action = [this] { FonteClick(); }},
                                    {.name = u"Sair"_s, .caption = u"Esc"_s, .glyph = u"saida.bmp"_s,
                                     .action = [this] { done(QDialog::Rejected); }},
                                });
    Botoes->follow(*dicas_);
    Geral = new QRadioButton(u"Geral"_s, PgMontando);
    Geral->setObjectName(u"Geral"_s);
    Geral->setChecked(true);
    Tudo = new QRadioButton(u"Tudo"_s, PgMontando);
    Tudo->setObjectName(u"Tudo"_s);
    for (QRadioButton* r : {Geral, Tudo})
        connect(r, &QRadioButton::toggled, this, ui::guarded([this](bool on) {
                    if (on)
                        MontaDbHelp();
                }));
    LbPesquisar = ui::label(PgMontando, u"LbPesquisar"_s, searchColumn_);
    PesquisarTopico = ui::edit(PgMontando, u"PesquisarTopico"_s, 220);
    ui::installFocusColours(PesquisarTopico);
    connect(PesquisarTopico, &QLineEdit::textEdited, this, ui::guarded([this] { PesquisarTopicoKey(); }));

    dicasModel_ = new ui::QueryGridModel(this);
    dicasModel_->bind([this] { return dicas_.get(); });
    std::vector<ui::GridColumn> columns;
    for (const QString& f : kGridFields)
        columns.push_back({f, f == u"Topico" ? u"Assunto Resumido"_s : f == u"Master" ? u"Master [F3]"_s : f, true});
    dicasModel_->setColumns(std::move(columns));
    dicasModel_->setCellEditor([this](int row, const QString& field, const QString& text) {
        if (!(dicas_->recNo() == row + 1 || dicas_->moveTo(row + 1)))
            return false;
        storeTyped(field, text);
        return true;
    });
    DbgDicas = shell::registerGrid(PgMontando, u"DbgDicas"_s, dicasModel_, {220, 150, 150, 110, 90}, this);
    DbgDicas->setItemDelegateForColumn(int(kGridFields.indexOf(u"Modulo"_s)), new ModulePickList(DbgDicas));
    connect(DbgDicas->horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::guarded([this](int column) { DbgDicasTitleClick(column); }));
    connect(DbgDicas, &QTableView::clicked, this, ui::guarded([this](const QModelIndex& i) {
                // The search goes by the column clicked.
                searchColumn_ = dicasModel_->fieldName(i.column());
                LbPesquisar->setText(searchColumn_);
            }));
    shell::followRows(DbgDicas, showingRow_, [this] { return dicas_->recNo() - 1; }, [this](int row) {
        if (editPending())
            GravarClick();
        if (editPending() || !dicas_->moveTo(row + 1))
            return false;
        DepoisScroll();
        return true;
    });

    Pg2 = new QTabWidget(PgMontando);
    Pg2->setObjectName(u"Pg2"_s);
    EdDescricao = new QTextEdit(Pg2);
    EdDescricao->setObjectName(u"EdDescricao"_s);
    EdDescricao->installEventFilter(this);
    connect(EdDescricao, &QTextEdit::textChanged, this, ui::guarded([this] {
                if (!showingRow_ && dicas_->isOpen() && dicas_->recordCount())
                    storeTyped(u"Descricao"_s, EdDescricao->toHtml());
            }));
    Pg2->addTab(EdDescricao, u"Descrição Detalhada da Dica"_s);

    auto* seeAlso = new QWidget(Pg2);
    BuscaVejaTambem = ui::edit(seeAlso, u"BuscaVejaTambem"_s, 260);
    ui::installFocusColours(BuscaVejaTambem);
    BuscaVejaTambem->installEventFilter(this);
    connect(BuscaVejaTambem, &QLineEdit::textEdited, this, ui::guarded([this] { BuscaVejaTambemKey(); }));
    ListaVejaTambem = new QListWidget(seeAlso);
    ListaVejaTambem->setObjectName(u"ListaVejaTambem"_s);
    connect(ListaVejaTambem, &QListWidget::itemDoubleClicked, this, ui::guarded([this] { DbgVejaTambemDblClick(); }));
    connect(ListaVejaTambem, &QListWidget::currentRowChanged, this, ui::guarded([this](int row) {
                if (seeAlsoFound_ && row >= 0 && seeAlsoFound_->moveTo(row + 1))
                    TextoVejaTambem->setHtml(seeAlsoFound_->textOf(u"Descricao"_s));
            }));
    TextoVejaTambem = new QTextBrowser(seeAlso);
    TextoVejaTambem->setObjectName(u"TextoVejaTambem"_s);
    EdVejaTambem = new QPlainTextEdit(seeAlso);
    EdVejaTambem->setObjectName(u"EdVejaTambem"_s);
    EdVejaTambem->installEventFilter(this);
    connect(EdVejaTambem, &QPlainTextEdit::textChanged, this, ui::guarded([this] {
                if (!showingRow_ && dicas_->isOpen() && dicas_->recordCount())
                    storeTyped(u"VejaTambem"_s, EdVejaTambem->toPlainText());
            }));
    ui::layout::Column{ui::layout::Row{ui::label(seeAlso, u"LbBuscaVejaTambem"_s, u"Busca por Assunto"_s), BuscaVejaTambem,
                                       ui::layout::Stretch{}},
                       ui::layout::Row{ListaVejaTambem, TextoVejaTambem}, EdVejaTambem}
        .attachTo(seeAlso);
    Pg2->addTab(seeAlso, u"Veja Tambem"_s);

    auto* pictures = new QWidget(Pg2);
    QPushButton* bmp = ui::button(pictures, u"CapturarFotoBmp"_s, u"Bmp"_s);
    QPushButton* jpg = ui::button(pictures, u"CapturarFotoJpg"_s, u"Jpg"_s);
    connect(bmp, &QPushButton::clicked, this, ui::guarded([this] { CapturaFoto(u"Bmp"_s); }));
    connect(jpg, &QPushButton::clicked, this, ui::guarded([this] { CapturaFoto(u"Jpg"_s); }));
    FotoPequena = ui::label(pictures, u"FotoPequena"_s);
    FotoPequena->setFixedSize(120, 90);
    FotoPequena->setFrameShape(QFrame::Box);
    Foto = ui::label(pictures, u"Foto"_s);
    Foto->setMinimumSize(300, 200);
    Foto->setFrameShape(QFrame::Box);
    Foto->setAlignment(Qt::AlignCenter);
    Foto->installEventFilter(this);
    ui::layout::Column{ui::layout::Row{bmp, jpg, FotoPequena, ui::layout::Stretch{}}, ui::layout::with(Foto).stretch(1)}
        .attachTo(pictures);
    Pg2->addTab(pictures, u"Foto"_s);

    DescricaoMemo = new QPlainTextEdit(Pg2);
    DescricaoMemo->setObjectName(u"DescricaoMemo"_s);
    DescricaoMemo->setReadOnly(true);
    Pg2->addTab(DescricaoMemo, u"Descrição DBMemo"_s);

    ui::layout::Column{ui::layout::Margins{2, 2, 2, 2}, Botoes,
                       ui::layout::Row{Geral, Tudo, ui::layout::Space{20}, LbPesquisar, PesquisarTopico, ui::layout::Stretch{}},
                       ui::layout::Row{ui::layout::with(DbgDicas).stretch(3), ui::layout::with(Pg2).stretch(2)}}
        .attachTo(PgMontando);
    Pagina->addTab(PgMontando, u"Montando o Help"_s);
    Pagina->addTab(PgPesquisar, u"Pesquisar Assunto"_s);
    Pagina->addTab(PgRegras, u"Regras da Montagem"_s);
    if (!authoring_) {
        Pagina->setTabVisible(Pagina->indexOf(PgMontando), false);
        Pagina->setTabVisible(Pagina->indexOf(PgRegras), false);
    }
}

void THelpZivara::prepareAuthoring()
{
    Pg2->setCurrentIndex(0);
    dicasModel_->reload();
    shell::ColorGridTitles(DbgDicas, 4210816, 0xFFFFFF, 0);
    showAuthoringRow();
}

void THelpZivara::showAuthoringRow()
{
    if (!EdDescricao)
        return;
    showingRow_ = true;
    const QString text = dicas_->isOpen() ? dicas_->textOf(u"Descricao"_s) : QString();
    if (Qt::mightBeRichText(text))
        EdDescricao->setHtml(text);
    else
        EdDescricao->setPlainText(text);
    DescricaoMemo->setPlainText(EdDescricao->toPlainText());
    EdVejaTambem->setPlainText(dicas_->isOpen() ? dicas_->textOf(u"VejaTambem"_s) : QString());
    showingRow_ = false;
}

void THelpZivara::MontaDbHelp()
{
    const QString module = db::quote(module_);
    if (Geral->isChecked())
        open(u"select * from dicas where (Modulo="_s + module + u" or Modulo='Geral') and Topico<>'' order by "_s + sortColumn_);
    else
        open(u"select * from dicas where Modulo="_s + module + u" order by "_s + sortColumn_);
}

void THelpZivara::DbgDicasTitleClick(int column)
{
    const QString field = dicasModel_->fieldName(column);
    if (field.isEmpty())
        return;
    sortColumn_ = field;
    shell::ColorGridTitles(DbgDicas, 4210816, 0xFFFFFF, column);
    MontaDbHelp();
}

void THelpZivara::PesquisarTopicoKey()
{
    hub_.clock().restartIdleTimer();
    const int at = PesquisarTopico->cursorPosition();
    PesquisarTopico->setText(PesquisarTopico->text().toLower());
    PesquisarTopico->setCursorPosition(at);
    // The column is one of the grid's own.
    if (!kGridFields.contains(searchColumn_, Qt::CaseInsensitive))
        searchColumn_ = u"Topico"_s;
    open(u"select * from dicas where "_s + searchColumn_ + u" like "_s + db::quote(u"%"_s + PesquisarTopico->text() + u"%"_s));
    shell::ColorGridTitles(DbgDicas, 4210816, 0xFFFFFF, dicasModel_->columnOf(searchColumn_));
}

bool THelpZivara::DbgDicasKey(QKeyEvent* key)
{
    const QModelIndex current = DbgDicas->currentIndex();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!shell::toNextColumn(DbgDicas)) {
            // The last column stores the row and goes back to the first.
            GravarClick();
            if (current.isValid())
                DbgDicas->setCurrentIndex(dicasModel_->index(current.row(), 0));
        }
        return true;
    }
    if (key->key() == Qt::Key_F3 && current.isValid() && dicasModel_->fieldName(current.column()) == u"Master") {
        if (!dicas_->isOpen() || dicas_->isEmpty())
            return true;
        if (!editPending())
            dicas_->edit();
        shell::OpenF3Lookup(hub_, u"dicas"_s, u"rede"_s, u"Contexto"_s, u"Master"_s, u"Topico"_s, u"Referência Cruzada"_s, 200,
                            200, 200, 600, shell::FieldTarget{dicas_.get(), u"Master"_s}, u"Contexto"_s, QString(), nullptr,
                            QString(), true);
        dicasModel_->refreshCurrent();
        shell::toNextColumn(DbgDicas);
        return true;
    }
    return false;
}

void THelpZivara::storeTyped(const QString& field, const QString& text)
{
    if (!dicas_->isOpen())
        return;
    if (!editPending())
        dicas_->edit();
    if (field.compare(u"Modulo", Qt::CaseInsensitive) == 0) {
        dicas_->fieldByName(field).setAsString(shell::UpperCaseNoQuotes(text));
    } else if (field.compare(u"Data", Qt::CaseInsensitive) == 0) {
        const QDate date = shell::ParseDateText(text);
        if (date.isValid() && date.year() > 1900)
            dicas_->fieldByName(field).setAsDate(date);
        else
            dicas_->fieldByName(field).setNull();
    } else {
        dicas_->fieldByName(field).setAsString(text);
    }
}

void THelpZivara::IncluirClick()
{
    if (!dicas_->isOpen())
        MontaDbHelp();
    dicas_->append();
    storeTyped(u"Data"_s, shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    dicasModel_->reload();
    DbgDicas->setCurrentIndex(dicasModel_->index(dicasModel_->rowCount() - 1, 0));
    DbgDicas->setFocus();
}

void THelpZivara::CancelarClick()
{
    if (editPending())
        dicas_->cancel();
    dicasModel_->reload();
    topicModel_->reload();
    DepoisScroll();
}

void THelpZivara::ExcluirClick()
{
    if (!dicas_->isOpen() || dicas_->isEmpty())
        return;
    if (!shell::askYes(u", Deseja Excluir este Registro ?"_s))
        return;
    dicas_->remove();
    dicasModel_->reload();
    topicModel_->reload();
    DepoisScroll();
}

void THelpZivara::GravarClick()
{
    if (!editPending())
        return;
    try {
        dicas_->post();
    } catch (const std::exception& e) {
        ui::ShowMessageBox(QString::fromUtf8(e.what()), u"Atenção"_s, u"ERRO"_s, 0, ui::clRed);
        ui::quietAbort();
    }
    dicasModel_->refresh();
    topicModel_->refresh();
    LbTitulo->setText(currentTitle());
}

void THelpZivara::CorClick()
{
    const QColor colour = QColorDialog::getColor(EdDescricao->textColor(), this);
    if (colour.isValid())
        EdDescricao->setTextColor(colour);
}

void THelpZivara::FonteClick()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, EdDescricao->currentFont(), this);
    if (ok)
        EdDescricao->setCurrentFont(font);
}

void THelpZivara::CapturaFoto(const QString& kind)
{
    const QString filter = kind == u"Bmp" ? u"Bmp|*.bmp"_s : u"Jpg|*.jpg;*.jpeg"_s;
    const QString file = ui::OpenFileName(this, filter, hub_.inProgramFolder(u"help/bmp"_s));
    if (file.isEmpty())
        return;
    const QImage picture(file);
    if (picture.isNull())
        return;
    QGuiApplication::clipboard()->setImage(picture);
    FotoPequena->setPixmap(QPixmap::fromImage(QGuiApplication::clipboard()->image()).scaled(FotoPequena->size(), Qt::KeepAspectRatio));
    if (!dicas_->isOpen() || dicas_->isEmpty()) {
        if (!dicas_->isOpen())
            MontaDbHelp();
        dicas_->append();
        storeTyped(u"Data"_s, shell::cfg::get(hub_.settings, shell::cfg::DataDisplay));
    }
    if (editPending())
        GravarClick();
}

void THelpZivara::BuscaVejaTambemKey()
{
    hub_.clock().restartIdleTimer();
    seeAlsoFound_ = std::make_unique<db::Query>(&hub_.ZivaraRede);
    hub_.sql().OpenQueryRetrying(*seeAlsoFound_, hub_.ZivaraRede,
                                 u"select * from dicas where contexto like "_s
                                     + db::quote(u"%"_s + BuscaVejaTambem->text() + u"%"_s) + u" order by contexto"_s,
                                 false);
    ListaVejaTambem->clear();
    for (seeAlsoFound_->first(); !seeAlsoFound_->eof(); seeAlsoFound_->next())
        ListaVejaTambem->addItem(seeAlsoFound_->textOf(u"Topico"_s));
    if (ListaVejaTambem->count())
        ListaVejaTambem->setCurrentRow(0);
}

void THelpZivara::DbgVejaTambemDblClick()
{
    QListWidgetItem* item = ListaVejaTambem->currentItem();
    if (!item || !dicas_->isOpen() || dicas_->isEmpty())
        return;
    const QString list = dicas_->textOf(u"VejaTambem"_s);
    const QString joined = list.trimmed().isEmpty() ? item->text() : list + u"\r\n"_s + item->text();
    storeTyped(u"VejaTambem"_s, joined);
    showingRow_ = true;
    EdVejaTambem->setPlainText(joined);
    showingRow_ = false;
}

} // namespace comms::internal
