#pragma once
// The configuration screen: the network row `configgr` (shared by every
// workstation) and this workstation's row `configgrl` on 48 pages chosen
// from a navigation list, the invoice counters of `contador`, the country
// profile, and the two option trees. Option toggles are stored at once;
// everything else by "&Salvar". Closing reloads the configuration.
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QSerialPort;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QRadioButton;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QTreeWidgetItem;

namespace shell {
class HubContext;
class TOptionTree;
}

namespace printing {
class TContratoGeral;
}

namespace admin::internal {

class DbControls;
using printing::TContratoGeral;

class TConfiguracaoGlobal : public ui::Screen {
    Q_OBJECT
public:
    explicit TConfiguracaoGlobal(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TConfiguracaoGlobal() override;

    // The open screen (null when none).
    static TConfiguracaoGlobal* aberta();

    // The label that receives the company logo when the screen closes (may
    // be null).
    void MontaTela(QLabel* image);

    // The entries of the navigation list, in order.
    static const QStringList& navigationEntries();
    // The page component name an entry leads to ("Pg" + the entry without
    // accents and blanks; "Petrax" and "Rezoru ro Zoved" share one page).
    static QString pageNameFor(const QString& entry);

    void treeChange();
    void ComboPaginaChange();
    void PgConfigChange();
    // False when a value was refused (its message shown) and nothing stored.
    bool GravarConfigClick();
    // Esc: unsaved changes are saved or dropped at the user's word first.
    void SaidaClick();
    void AssimilaLocal();
    void MontaTreeRede();
    void MontaTreeLocal();
    void TreeDirRedeDblClick(QTreeWidgetItem* node);
    void TreeDirLocalDblClick(QTreeWidgetItem* node);
    // The lookup picture beside a column's edit.
    void CapturaClick(QToolButton* picture);

    // The devices of this workstation.
    void CbFiscalChange();
    void CbBalancaChange();
    void CxCfBtRestauraBalancaClick();
    void CxCfBtTestarLeitorClick();
    void ComPort1RxChar();

    // The workshop: its icon, and its print list stored at each tick.
    void CkCarroClick();
    void PgOficina1Change();
    void CkImpClickCheck();
    static const QStringList& workshopPrintTypes();

    // Pictures, contracts and shortcut buttons. A picture chosen is stored
    // at once.
    void LogoJPGClick(const QString& column);
    void LogoBMPClick();
    void DelClick();
    void PageControl4Change();
    void ImagemClick();
    void FonteContrato1Click();
    void PreviewContratoClick(int contract);
    void EscolheIcone(QToolButton* button);
    void LimparBotar(QToolButton* button);
    void EscolheExecutavel(QLineEdit* program);
    // The picture control of a picture column.
    QToolButton* pictureOf(const QString& column) const;
    QList<QToolButton*> shortcutButtons() const { return shortcutButtons_; }

    // Delete in the backup time clears it and stores the row at once.
    void DbHorarioBackupKeyDown();

    // The text-import layouts.
    void LxArquivoClick();
    void CkCampoClickCheck();
    void GravarImportacaoClick();

    // The financial tabs shown: the history choices follow their columns.
    void PgFinanceiro1Change();

    // The print types and conversions of a movement kind.
    void TipoMovimentacaoClick();
    void TipoImpressaoClickCheck();
    void TipoConversaoClickCheck();

    // The page with a component name (null when none).
    QWidget* page(const QString& name) const;
    // The edit bound to a column (the first one when several are).
    QWidget* controlOf(const QString& column) const;
    // The lookup picture beside the edit of a column on a page.
    QList<QToolButton*> lookupPictures() const { return lookupPictures_; }
    QList<QLineEdit*> validatedEdits() const { return validatedEdits_; }

    db::Query ConfigGr;
    db::Query ConfigGrL;
    db::Query Contador;
    db::Query Migratxt;
    // This workstation's rental counter row.
    db::Query ConfigCn;

    QListWidget* tree;
    // The entry of the list shown first ("Impressora Fiscal"); the first
    // entry when empty or unknown.
    QString firstEntry;
    QComboBox* ComboPagina;
    QTabWidget* PgConfig;
    shell::TOptionTree* TreeDirRede;
    shell::TOptionTree* TreeDirLocal;
    QProgressBar* ProgressoRede;
    QProgressBar* ProgressoLocal;
    QLineEdit* EdNotaFiscal;
    QLineEdit* EdNotaFiscalServico;
    QComboBox* CbPais;
    QPushButton* GravarConfig;
    QPushButton* Saida;
    QPushButton* Del;

    QWidget* BoxModeloImpressora;
    QComboBox* CbFiscal;
    QLineEdit* DbIdentificacaoFiscal;
    // Frees the model list of a printer whose serial is stored, on a
    // supervisor's release: the printer is changed on purpose.
    QPushButton* BtTrocarImpressora = nullptr;
    QComboBox* CbBalanca;
    QComboBox* CbBalancaBaudrate;
    QComboBox* CbBalancaDatabits;
    QComboBox* CbBalancaStopbits;
    QComboBox* CbBalancaParity;
    QPushButton* CxCfBtRestauraBalanca;
    QPushButton* CxCfBtTestarLeitor;
    QLineEdit* CxCfResultadoLeitor;
    QSerialPort* ComPort1;

    QComboBox* DbImpressoraNotaFiscal;
    QListWidget* LxArquivo;
    QListWidget* CkCampo;
    QLineEdit* EdPosicao;
    QLineEdit* EdComprimento;
    QLineEdit* EdDescartar;
    QPushButton* GravarImportacao;
    QListWidget* CkImp;
    QPlainTextEdit* MemoImp;
    QToolButton* ImLogoDental;
    QPushButton* LogoJPG;
    QPushButton* LogoBMP;
    QLabel* LogoEspecial;
    QWidget* WorkshopLogoTab;
    // The last contract previewed.
    std::shared_ptr<TContratoGeral> ContratoGeral;
    QComboBox* DbImpressoraPreConta;
    QComboBox* DbImpressoraLocal;
    QListWidget* TipoMovimentacao;
    QListWidget* TipoImpressao;
    QListWidget* TipoConversao;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildForm();
    // The pages, group by group.
    void buildPages();
    void buildOptionPages();
    void buildTillPages();
    void buildSalePages();
    void buildStockPages();
    void buildRestaurantPage();
    void buildWorkshopPage();
    void buildGlobalPages();
    void openRows();
    void fillList();
    void bindRules();
    void buildDevicePages();
    void buildDocumentPages();
    void buildFinancePages();
    void buildTradePages();
    void buildPicturePages();
    void buildCompanyPages();
    void buildImportPage();
    // The rental counter's page: its yes/no columns are ticks, stored "T" or "F".
    void buildRentalPage();
    void rentalPageShown(const QString& name);
    QCheckBox* rentalTick(QFormLayout* form, const QString& label, const QString& column);
    void showRentalTicks();
    struct RentalTick {
        QCheckBox* box;
        QString column;
    };
    QList<RentalTick> rentalTicks_;
    void importPageShown();
    void picturePageShown(const QString& name);
    void showPictures();
    void restoreFolder() const;
    // A bitmap chosen with the BMP picker (null when none).
    QImage pickBitmap();
    QHash<QString, QToolButton*> pictures_;
    QList<QTextEdit*> contracts_;
    QList<QToolButton*> shortcutButtons_;
    QList<QLineEdit*> shortcutPrograms_;
    void tradePageShown(const QString& name);
    QList<QRadioButton*> workshopIcons_;
    // An editable list of a network column offering the distinct values of
    // a table's column (a fixed list when not `editable`), filled when the
    // screen opens or, when `later`, when the financial tabs first show.
    QComboBox* tableList(QFormLayout* form, const QString& label, db::Query* row, const QString& column, const QString& table,
                         const QString& tableColumn, bool later = false, bool editable = true);
    void fillTableLists(bool later);
    struct TableList {
        QComboBox* box;
        QString table, column;
        bool later;
    };
    QList<TableList> tableLists_;
    // The history choices of a financial tab.
    struct History {
        QRadioButton* principal;
        QRadioButton* secondary;
        QRadioButton* text;
        QString column;
        bool textFirst;
    };
    QList<History> histories_;
    void historyBox(QWidget* tab, const QString& suffix, const QString& column, bool textFirst);
    void historyClicked(const QString& column, const QString& value);
    // An edit of a column with, when given, the lookup picture beside it and
    // the rule "(table)[key]{filter}/fields/" that checks it when left.
    struct LookupSpec {
        QString table, database, value, title, filter;
    };
    // The look-ups the pages share.
    static const LookupSpec& staffLookup();
    static const LookupSpec& customerLookup();
    static const LookupSpec& localPaymentLookup();
    static const LookupSpec& accountLookup();
    // The checks of a staff member's and a customer's name.
    static const QString& staffRule();
    static const QString& customerRule();
    QLineEdit* field(QFormLayout* f, const QString& label, db::Query* row, const QString& column,
                     const LookupSpec* lookup = nullptr, const QString& rule = QString());
    // A caption (teal for this workstation's row) and the controls bound to
    // a column, on a page's form or on the page itself.
    QLabel* caption(QWidget* parent, const QString& label, const db::Query* row);
    QLineEdit* boundEdit(QFormLayout* form, const QString& label, db::Query* row, const QString& column);
    // A bound password kept sealed in its row, shown opened.
    void keepSealed(QLineEdit* edit);
    QComboBox* boundList(QFormLayout* form, const QString& label, db::Query* row, const QString& column,
                         const QStringList& items, bool editable = false);
    QPlainTextEdit* boundMemo(QWidget* page, const QString& label, db::Query* row, const QString& column);
    // The button that opens the printer choice window, where a roll printer
    // is named too; `chosen` runs when the window has closed.
    QPushButton* printerChoiceButton(const QString& name, std::function<void()> chosen = {});
    void documentPageShown(const QString& name);
    QString networkValue(const QString& column) const;
    void storeTicks(QListWidget* list, const QStringList& catalogue, const QString& column);
    // Stores one column of a row at once, changed from its stored value
    // (read again under a lock) with any other pending edit of the row.
    bool StoreRowColumnAtOnce(db::Query& row, const QString& table, const QString& column,
                              const std::function<QString(const QString&)>& change);
    // A workstation edit or fixed list on a device page.
    QLineEdit* deviceEdit(QFormLayout* form, const QString& label, const QString& column, bool readOnly = false);
    QComboBox* deviceList(QFormLayout* form, const QString& label, const QString& column, const QStringList& items);
    // The device rules when the screen opens and when a page is shown.
    void devicesOpened();
    // The model list blocked (the serial of the printer is stored) or free.
    void blockFiscalModel(bool blocked);
    void BtTrocarImpressoraClick();
    // The model the row held when the list was freed for a change; empty
    // when no change is under way.
    QString changingFrom_;
    void devicePageShown(const QString& name);
    void fillScaleLists(bool toledo);
    QString localValue(const QString& column) const;
    // Whether the table of a validated edit holds the value (empty: yes);
    // a refusal is shown and the focus sent back to the edit.
    bool validate(QLineEdit* edit, const QString& text);
    // The values of the validated edits' columns as read from their rows.
    void rememberLookups();
    bool offlineTillAllowed(bool turningOn);
    QString nickname() const;
    void BeforePostRede(db::Query& row);
    void BeforePostLocal(db::Query& row);
    void closeRows();

    struct Lookup {
        QLineEdit* edit = nullptr;
        db::Query* row = nullptr;
        QString column;
        QString table;
        QString database;
        QString valueColumn;
        QString title;
        QString filter;
    };

    shell::HubContext& hub_;
    DbControls* controls_;
    QLabel* image_ = nullptr;
    QHash<QToolButton*, Lookup> lookups_;
    QList<QToolButton*> lookupPictures_;
    QList<QLineEdit*> validatedEdits_;
    QHash<QLineEdit*, QString> lookupsRead_;
    QHash<QString, QWidget*> pages_;
    QString shownNotaFiscal_;
    QString shownNotaServico_;
    QFormLayout* scaleForm_ = nullptr;
    qint32 readerBaudRate_ = 9600;
    bool shown_ = false;
    bool closing_ = false;
};

} // namespace admin::internal
