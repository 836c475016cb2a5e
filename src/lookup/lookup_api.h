#pragma once
// The lookup tables: what other areas may call. One data module, TTabela,
// holds a dataset on every lookup table (cities, groups, units, payment
// forms ...) and runs the rules they share from their definitions: field
// text rules and validators, defaults of a new row, save checks, rename
// cascades and delete guards. The lookup-table screen fills LookupScreen;
// without a screen the module lets the program insert, edit and delete.
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace lookup {

namespace internal {
struct DatasetDef;
struct LookupField;
class DatasetRuntime;
}

// What the data module needs of the lookup-table screen.
class LookupScreen {
public:
    virtual ~LookupScreen() = default;
    // The state of the buttons Incluir, Alterar (visible and enabled) and
    // Excluir (enabled): the user's permission for the table shown.
    virtual bool insertOffered() const = 0;
    virtual bool alterOffered() const = 0;
    virtual bool deleteOffered() const = 0;
    // A panel of the status bar `Status` (0: the mode, 3: cleared).
    virtual void setStatusText(int panel, const QString& text) = 0;
    // The screen's cancel (its register's), run when an edit is refused.
    virtual void cancelEdit() = 0;
    // Grid1 selects the column of the field (when one is named) and, when
    // asked, takes the focus.
    virtual void focusGrid(const QString& fieldName, bool takeFocus) = 0;
    // The dataset the screen shows (TabelaAtual), null when none.
    virtual db::Query* TabelaAtual() const = 0;
    // WebBrowser1 shows the file.
    virtual void showWebPage(const QString& path) = 0;
    // The title row of the programme grid DbgQuery in the theme colours.
    virtual void colorProgrammeGridTitles() = 0;
    // Whether the page control shows the group-icon page PgTreeView, and
    // the icon of a group (ColocaImagem) and the picture of the union
    // safety row (CarregarFigura).
    virtual bool groupIconPageShown() const = 0;
    virtual void ColocaImagem(const QString& iconIndex) = 0;
    virtual void CarregarFigura() = 0;
    // The database-wait cursor while the guards and cascades run.
    virtual void setWaitCursor(bool on) = 0;
};

// The data module of the lookup tables. One per lookup-table screen; the
// remembered key text and the carry-over values belong to the run.
class TTabela {
public:
    // TabelaCreate: the datasets on their connections, the company columns
    // shown or hidden by MultiEmpresa, payment forms and tax codes on the
    // workstation database when this workstation keeps them.
    explicit TTabela(shell::HubContext& hub, LookupScreen* screen = nullptr);
    ~TTabela();
    TTabela(const TTabela&) = delete;
    TTabela& operator=(const TTabela&) = delete;

    void setScreen(LookupScreen* screen) { screen_ = screen; }
    LookupScreen* screen() const { return screen_; }
    shell::HubContext& hub() const { return hub_; }

    // The datasets by name ("Cidade", "FormaPag" ...), case-insensitive.
    QStringList datasetNames() const;
    db::Query* findDataset(const QString& name) const;
    db::Query& dataset(const QString& name) const;  // throws db::Error when unknown
    // The dataset's own select, opened (a missing table is built).
    bool openDataset(const QString& name);
    // The name of a dataset of this module (empty for another query).
    QString nameOf(const db::Query& dataset) const;
    // The connection a dataset was put on at creation.
    db::Connection& connectionOf(const QString& name) const;
    // The central database <base>central on the network server, created
    // when missing.
    db::Connection& centralConnection();

    // Declared fields: caption, visibility ...
    const std::vector<internal::LookupField>& fields(const QString& dataset) const;
    const internal::LookupField* field(const QString& dataset, const QString& name) const;
    bool fieldVisible(const QString& dataset, const QString& name) const;

    // A value typed into a data-aware control: the field's text rule
    // decides what is stored, then its validator runs. A refusal shows its
    // message and ends the event with a quiet abort.
    void setFieldText(db::Query& dataset, const QString& field, const QString& typed);
    // A value set by the program: only the validator runs.
    void setFieldValue(db::Query& dataset, const QString& field, const QString& value);
    // Saves the dataset's row: rules, change log, required columns, the row
    // and its rename cascade. A failure of the row's statement rolls back
    // what was begun and is thrown on (db::Error).
    void post(db::Query& dataset);

    // The dataset event handlers (each takes the dataset that fired).
    void Inserir(db::Query& d);
    void AntesIncluir(db::Query& d);
    void AborteInclusao(db::Query& d);
    void AntesEditar(db::Query& d);
    void Alterar(db::Query& d);
    void AntesGravar(db::Query& d);
    void Gravado(db::Query& d);
    void Cancel(db::Query& d);
    void AntesExcluir(db::Query& d);
    void Deletado(db::Query& d);
    void AntesScroll(db::Query& d);
    void GrupoAfterScroll(db::Query& d);
    void ScrollFigura(db::Query& d);
    // The description of the current KitPrima row's raw material
    // (DescricaoRelacionada), empty when none.
    QString KitPrimaCalcFields(db::Query& d);

    // The key text of the row being edited, kept for the run.
    static QString ValorAnterior;
    // Carry-over values of the run ("Rateio.secundario" ...).
    static QString carried(const QString& key);
    static void clearRunValues();

    // The statements and progress texts of the last rename cascade.
    const QStringList& lastCascade() const { return lastCascade_; }
    const QStringList& lastProgress() const { return lastProgress_; }

private:
    friend class internal::DatasetRuntime;
    internal::DatasetRuntime& runtime(const db::Query& d) const;
    internal::DatasetRuntime* runtimeByName(const QString& name) const;
    void wire(internal::DatasetRuntime& r);
    std::uint64_t writeRow(internal::DatasetRuntime& r, db::Query& d, const QString& statement);
    // Refuses a rename of the row's `key` onto `name` that another row holds.
    void refuseTakenName(const internal::DatasetRuntime& r, db::Query& d, const QString& key, const QString& name);
    void refreshRow(db::Query& d);

    shell::HubContext& hub_;
    LookupScreen* screen_ = nullptr;
    std::vector<std::unique_ptr<internal::DatasetRuntime>> datasets_;
    QHash<QString, internal::DatasetRuntime*> byName_;
    std::unique_ptr<db::Connection> central_;
    // A rename the before-post found on the row being saved (a key that
    // other tables copy, changed): the row's write carries it to them.
    struct Rename {
        const db::Query* dataset = nullptr;
        QString oldText;
        QString newText;
    };
    std::optional<Rename> rename_;
    // The cascade renamed rows of the dataset's own table: it is read again
    // once the post ends.
    bool refreshAfterPost_ = false;
    QStringList lastCascade_;
    QStringList lastProgress_;
};

using LookupData = TTabela;

// Problems of the definitions against the table definitions of the
// program: a dataset's table, a declared field, a cascade target or a
// guard column that is not there. Empty when everything is found.
QStringList checkDefinitions();

// The lookup-table screen's entries in the screen table
// ("TTabelasAdmin.EditarCidade" ...).
void registerScreens();
// The shell's OpenLookupTableEditor opens the screen on this hub.
void connectLookupTableEditor(shell::HubContext& hub);

} // namespace lookup
