#pragma once
// The counter's data module, which its features share (made and defined by
// the counter, counter/caixadb.cpp): the datasets of the sale in progress
// and of the documents the counter posts, reprints or deletes, and the
// rules that live in their events.
#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <stdexcept>

namespace db {
class Connection;
class Query;
}
namespace shell {
class HubContext;
}

namespace pos::internal {

// What the data module asks of the counter screen that owns it.
class CounterView {
public:
    virtual ~CounterView() = default;
    virtual QString tillNumber() const = 0;         // NumCaixa
    virtual QString modeTitle() const = 0;          // the caption of TipoAtendimento
    virtual bool previewPanelVisible() const = 0;   // PnPrevia
    virtual void TotalSerial() = 0;                 // recounts the serial panel
    virtual void showBalance(const QString& text) = 0;  // PnSaldo
    virtual void showPlainPicture(const QPixmap& picture) = 0;  // Figura, ImLogo detached and hidden
};

// A creation that could not reach the sale tables.
class CaixaDbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TCaixaDb {
    // Declared first: the dataset references below are bound to them.
    shell::HubContext& hub_;
    CounterView* view_;
    std::map<QString, std::unique_ptr<db::Query>> datasets_;  // key: lower-case name
    QHash<QString, QString> databases_;
    QHash<QString, QString> displayFormats_;
    db::Query& add(const QString& name, const QString& table, db::Connection& connection, const QString& order = {});

public:
    // The creation steps. Throws CaixaDbError when the workstation's sale
    // tables cannot be opened (the counter then fails its opening).
    TCaixaDb(shell::HubContext& hub, CounterView* view);
    ~TCaixaDb();
    TCaixaDb(const TCaixaDb&) = delete;
    TCaixaDb& operator=(const TCaixaDb&) = delete;

    // A dataset by name ("ItBalcao", "CfBalcao" ...); throws db::Error for a
    // name the module does not hold.
    db::Query& dataset(const QString& name) const;
    // The database a dataset reads ("network", "workstation", "scratch").
    QString databaseOf(const QString& name) const;
    // The display format of a field ("ItBalcao.TOTAL"), empty when none.
    QString displayFormat(const QString& datasetAndField) const;

    db::Query& ItBalcao;
    db::Query& CfBalcao;
    db::Query& PagarTmp;
    db::Query& SerialTmp;
    db::Query& VendaX;
    db::Query& FormaPag;
    db::Query& Tributo;
    db::Query& Empresa;

    // ----------------------------------------------------- set-text routines
    // A field that cannot be typed into: aborts quietly.
    [[noreturn]] static void NaoAltera();
    // Typed text is dropped.
    static void ReadOnly() {}
    // Before-insert rule of ItBalcao while the sale grid has the focus.
    [[noreturn]] static void AborteInclusao();
    // Text typed into DESCONTO or PAGAMENTO1 to PAGAMENTO4 of CfBalcao (the
    // row is in edit): refused when negative, the recalculation question on
    // a payment block sent from the counter, blank taken as "0,00".
    void PagamentoVindoBalcao(const QString& field, const QString& text);
    // Text typed into PagarTmp.DATAPAGAMENTO.
    void PagarBalcaoDataPagamentoSetText(const QString& text);

    // ----------------------------------------------------- events
    void PagarTmpBeforePost();
    void RecalculaSerial();
    void SerialTmpBeforeDelete();
    void VendaBalcaoBeforePost();
    void SangriaBeforeScroll();
    void MoviTotScroll();

    // The customer's remaining credit moved by `amount`, shown on PnSaldo.
    void MostraLimite(double amount);
    // The hub's logo picture in the counter's plain picture.
    void MostraZiviredi();

    // The run's module values.
    static QString LastGlassCode, LastGlassDescription, PendingCancelNumber;

};

} // namespace pos::internal
