#pragma once
// The preview window of the printed forms: what a file that builds its own
// report and shows it needs of the printing area.
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPrintPreviewWidget;
class QPushButton;
class QWidget;

namespace db {
class Query;
}
namespace print {
class PageReport;
class PageRangeGroup;
class PrinterPanel;
}
namespace shell {
class HubContext;
}
namespace report {
struct Prepared;
class PreparedReport;
}

namespace printing {

// The control that gets the focus when a preview window closes.
extern QPointer<QWidget> ControleRetornoFoco;

// Prints (mode "P") or previews a report in a window of its own that does
// not hold the caller. Closing the preview moves `dataset` back to its
// first row unless `keepPosition` is "N", and gives the focus to
// ControleRetornoFoco. `endFlag` "S" ends the calling event (quiet abort)
// once the preview is open.
// The report is run once into prepared pages when the call comes; the
// window keeps those pages, so the caller may change or free its report.
// With the hub its setting NotaFim takes the number of the last page, and
// the viewer offers Email (see below).
// `printed` runs each time the pages reach a printer or a file (at once in
// mode "P"; from the viewer's printer and save panels and its Email in a
// preview): a document numbered by its print spends its number there,
// never for a print that failed.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<print::PageReport> report, const QString& mode,
                      const QString& endFlag = {}, const QString& keepPosition = {}, db::Query* dataset = nullptr,
                      shell::HubContext* hub = nullptr, std::function<void()> printed = {});
// The same for pages already prepared (report::prepare). With the hub,
// NotaFim takes the number of the last page and the viewer's Email hands
// the pages to the e-mail window (TFormInternet); without it Email is
// hidden. Mode "P" prints every page on the current printer at once.
void PreVisualizaNovo(QWidget* owner, std::shared_ptr<const report::Prepared> prepared, const QString& mode,
                      const QString& endFlag = {}, const QString& keepPosition = {}, db::Query* dataset = nullptr,
                      shell::HubContext* hub = nullptr, std::function<void()> printed = {});

// The customer and the salesperson whose addresses the viewer's Email
// offers (the hub's ClienteEmail and VendedorEmail), for the reports
// previewed while the object lives: a print routine sets them for its own
// report, and the next report, whoever opens it, offers neither. Each
// viewer keeps those of its own report.
class PreviewRecipients {
public:
    PreviewRecipients(shell::HubContext& hub, const QString& customer, const QString& seller);
    ~PreviewRecipients();
    PreviewRecipients(const PreviewRecipients&) = delete;
    PreviewRecipients& operator=(const PreviewRecipients&) = delete;

private:
    shell::HubContext& hub_;
};

// The report viewer of the listings ("Visualizador de Relatório"): the
// prepared pages, their navigation and zoom, the print of a page range on
// a printer chosen for it, and the files written from the pages (PDF, web
// page, text and spreadsheet under the program folder's "pdf", "htm",
// "txt" and "xls"). Made by PreVisualizaNovo; frees itself when closed.
class TPreImprimeNovo : public QDialog {
    Q_OBJECT
public:
    TPreImprimeNovo(QWidget* owner, std::shared_ptr<const report::Prepared> prepared, db::Query* dataset, bool keepPosition);
    ~TPreImprimeNovo() override;

    // The zoom in percent the box shows; applying it zooms the pages (a
    // box below 10 leaves the view as it is).
    int zoom() const;
    void applyZoom();
    // The page shown (from 1) and the page count.
    int currentPage() const;
    int pageCount() const;

    QPushButton *ImprimirPreImpressao, *Email, *MsDos, *Pdf, *Html, *Excel, *Muitas;
    QPushButton *Primeira, *Anterior, *Proxima, *Fim, *Cima, *Baixo, *ZoomMais, *ZoomMenus, *Sair;
    QLineEdit* spZoom;
    QLabel* LblPreviewPage;
    // Shown while the shop has no name for the pages' heads: where to set it.
    QLabel* AvisoEmpresa;
    QPrintPreviewWidget* rlViewer;
    print::PrinterPanel* EscolherImpressora;
    // The save panel: its title names the format.
    QFrame* PnGravar;
    QLabel* PnGravarTitulo;
    QLineEdit* FileName;
    QLabel* Destino;  // the file "&Gravar" writes, as the name stands typed
    QListWidget* GravarArquivos;  // the format's files in its folder; a double click saves over one
    print::PageRangeGroup* FaixaGravacao;  // GravarTodas, FaixaGravar, GravarInicio, GravarFim
    QPushButton *BtGravar, *BtCancelar;

    // The file the last save wrote (empty when it wrote none).
    QString lastSaved() const { return lastSaved_; }
    // The hub, for the e-mail window; Email shows only with it. The viewer
    // takes the hub's ClienteEmail and VendedorEmail as its report's.
    void setHub(shell::HubContext* hub);
    // Runs each time the pages reach a printer or a file.
    void setPrinted(std::function<void()> printed) { printed_ = std::move(printed); }
    // The customer and salesperson its Email offers.
    QString customerForEmail() const { return customerEmail_; }
    QString sellerForEmail() const { return sellerEmail_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updatePageLabel();
    void openSave(const QString& format);
    // The file the name typed stands for: in the format's folder, with its
    // extension when it has none (empty for a blank name).
    QString savePath(const QString& typed) const;
    void showDestination();
    void save();
    void print();
    bool navigationKey(int key);
    void email();
    void toTop();
    void delivered();

    std::shared_ptr<const report::Prepared> prepared_;
    std::unique_ptr<report::PreparedReport> pages_;
    QPointer<QWidget> owner_;
    db::Query* dataset_;
    bool keepPosition_;
    QString format_;
    QString lastSaved_;
    bool several_ = false;
    // The hub while it lives: a viewer left open when its hub goes (the
    // program's end, a test's hub) uses it no more.
    shell::HubContext* hub() const { return hubWindow_ ? hub_ : nullptr; }
    shell::HubContext* hub_ = nullptr;
    QPointer<QWidget> hubWindow_;
    std::function<void()> printed_;
    QString customerEmail_, sellerEmail_;
    bool userMoved_ = false;  // the pages stay at the top of the first until the user moves them
};

// The preview windows open now (for tests and for closing them all).
QList<QDialog*> openPreviews();

} // namespace printing
