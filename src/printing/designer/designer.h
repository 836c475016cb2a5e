#pragma once
// The layout designer of the pre-printed forms: a picture of the sheet with
// its bands and one grey box per printed field, placed from the
// workstation's layout row. The user drags a box to move it, drags its last
// three pixels to widen or narrow it one pixel per event, drags the border
// between two bands, picks the paper and the zoom, saves the row and prints
// a test form through the real layout. One frame serves every form: each
// form is a DesignerForm (its table, bands, texts and test print).
//
// Positions live in sheet pixels at 100 %; the zoom only draws them scaled,
// so a save at any zoom stores what was placed.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace print {
class PageReport;
}
namespace shell {
class HubContext;
}

namespace printing::internal::designer {

enum class Band { Header, Body, Services, Footer, Sheet };

// A box's sample caption and its hint (shown after "Em Foco -> ").
struct FieldText {
    const char* group;
    const char* hint;
    const char* sample;
    const char* column = nullptr;  // the work-table column the test print fills from the sample
};

class FormDesigner;

// A yes/no of the row ("T"/"F"), stored at once when ticked.
struct DesignerOption {
    const char* name;     // the check box's object name
    const char* caption;
    const char* column;
};

struct DesignerForm {
    QString className;  // the window's object name: "TDefineFiscal"
    QString title;
    QString table;      // the layout row's table, workstation database
    bool bands = true;        // header, body and footer; false: one flat sheet
    bool services = false;    // a services band above the footer (ServicoTam)
    bool paperList = true;    // paper list, zoom, custom panel; false: size edits in mm
    QString billColumn;       // the number of bills ("QtdeFaturas"), none when empty
    int maxBills = 0;
    // The footer's first duplicate and payment form stay on a stored 0.
    bool firstDuplicateOnZero = false;
    QStringList footerGroups, servicesGroups;
    // The group that leads each services line ("CodSer": CodSer1 to
    // CodSer4): a line's top is its lead's, and a field of the band with no
    // top of its own stands on the line of its number.
    QString lineLead;
    QStringList skippedGroups;   // position groups the designer neither shows nor writes
    std::vector<DesignerOption> options;
    QStringList fonts;            // the font list, bound to FonteLetra; none when empty
    QStringList upperNotes;       // groups shown while ImprimeObservacaoSuperior is "T"
    // Texts of the row shown as a box's caption when not empty: "group=column".
    QStringList captionColumns;
    std::vector<FieldText> texts;
    // The bill slot a group belongs to (0: none) and whether it is one of
    // the footer's duplicates.
    std::function<int(const QString& group, bool* footer)> billSlot;
    bool previewButton = true;   // "Preview" beside "&Print"
    QString printCaption = QStringLiteral("&Print");
    bool saveBeforeTest = true;
    // The test print; `preview` false sends it to the printer.
    std::function<void(FormDesigner&, bool preview)> testPrint;
};

// A box of the sheet and its place, in sheet pixels at 100 %.
struct DesignerField {
    QString group;
    Band band = Band::Header;
    int left = 0, top = 0, width = 80;
    // What the row stores of it; what it does not store it shows from
    // another group and never moves.
    bool hasLeft = true, hasTop = true, hasWidth = true;
    QString widthFrom;  // the group whose width it shows (FT2 shows FT1's)
    QString leftFrom;   // the group whose left it shows (a line's top, CodSer2, at CodSer1's)
    QString topFrom;    // the line it stands on (DescSer1 on CodSer1's top)
    QLabel* box = nullptr;
};

class FormDesigner : public QWidget {
    Q_OBJECT
public:
    FormDesigner(shell::HubContext& hub, DesignerForm form, QWidget* parent = nullptr);

    shell::HubContext& hub() { return hub_; }
    const DesignerForm& form() const { return form_; }

    // Reads the row and places every box.
    void load();
    // Writes the row; false when it was refused (a custom size or a font
    // size out of range, a row that could not be read, a write the server
    // refused), each with its box.
    bool save();
    bool modified() const { return modified_; }

    DesignerField* field(const QString& group);
    const std::vector<DesignerField>& fields() const { return fields_; }
    int bandHeight(Band band) const;
    int sheetWidth() const { return sheetW_; }
    double sheetHeight() const { return sheetH_; }
    int zoom() const { return zoom_; }

    // The paper list's choice and the custom sheet's "&Siga".
    void choosePaper(int index);
    bool applyCustom();
    // The bill slots shown: 1 to n.
    void showBills(int n);

    QComboBox *CbPapel = nullptr, *CbZoom = nullptr, *QtdeFat = nullptr;
    QLabel *Status = nullptr, *PosicaoObjeto = nullptr, *Tamanho = nullptr, *LbAtualizado = nullptr;
    QFrame *ModeloNotaFiscal = nullptr, *PnCustom = nullptr, *PnQtde = nullptr;
    QLineEdit *AlturaCustom = nullptr, *LarguraCustom = nullptr, *FontSize = nullptr;
    QLineEdit *AlturaMm = nullptr, *LarguraMm = nullptr;
    QLineEdit *QtdeProdutos = nullptr, *QtdeServicos = nullptr, *DbProdutos = nullptr;
    QComboBox* FonteLetra = nullptr;
    std::map<QString, QCheckBox*> options;
    QPushButton *Gravar = nullptr, *Imprimir = nullptr, *Preview = nullptr, *Calcular = nullptr, *Sair = nullptr,
                *Help = nullptr, *SigaCustom = nullptr, *SaidaCustom = nullptr, *QtdeSiga = nullptr,
                *QtdeSaida = nullptr;

    // The stored row, as read at the last load (lower-case columns).
    QString stored(const QString& column) const;
    // The form of the last test print, as handed to the preview.
    std::shared_ptr<print::PageReport> lastTest;
    // The boxes' samples as the test print's work row: column and SQL text
    // (dates from dd/mm/yyyy, amounts from "1.234,56"), for the groups that
    // name a column, the visible ones only.
    std::vector<std::pair<QString, QString>> sampleRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildScreen();
    QWidget* buildToolbar();
    void buildPanels();
    QFrame* bandFrame(Band band) const;
    void readFields();
    void place();
    void status(const QString& hint, int left, int top, int width);
    void fieldMouse(DesignerField& f, QEvent* event);
    void bandMouse(Band band, QEvent* event);
    void setZoom(int percent);
    void startTest(bool preview);
    bool checkCustom();
    void refuse(const QString& text, QLineEdit* at);
    void setOption(const QString& column, bool on);
    // The font's face, stored at once.
    void setFontFace();
    // Whether the row could not be read: then nothing is written and nothing
    // printed, and this box says so.
    bool refusedUnread();
    // The box of a write the server refused.
    void refuseWrite(const QString& table);
    // The fields drawn from `f`'s place follow it.
    void follow(const DesignerField& f);
    void followOptions();
    int scaled(double v) const;

    shell::HubContext& hub_;
    DesignerForm form_;
    std::vector<DesignerField> fields_;
    std::map<QString, QString> row_;
    std::map<Band, QFrame*> bands_;
    std::map<Band, int> heights_;  // header, services, footer
    int sheetW_ = 793;
    double sheetH_ = 1122;
    int zoom_ = 100;
    bool modified_ = false;
    bool rowMissing_ = false;
    QString unread_;  // why the row could not be read; empty once it was
    QString productsUnread_;  // why the products count could not be read; empty once it was
    bool billsChanged_ = false;
    bool testPreview_ = true;
    QScrollArea* scroll_ = nullptr;
    // The drag under way.
    enum class Drag { None, Move, Resize, Border };
    Drag drag_ = Drag::None;
    QPoint grab_;           // the pointer in sheet pixels at the press
    int grabLeft_ = 0, grabTop_ = 0;
    Band dragBand_ = Band::Header;
};

// The sheet's paper from its height in pixels: 1 A4, 2 Letter, 3 Legal, 0 custom.
int paperOf(double heightPixels);

} // namespace printing::internal::designer
