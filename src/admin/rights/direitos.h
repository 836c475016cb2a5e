#pragma once
// The users and rights editor: the users of `senhagr` with their nickname,
// password, name, type, holidays, sex, discount limit, sector, company,
// photo, remote-password formula, the companies each may see, the Internet
// data, and the rights tree (one line per right, granted or refused).
#include "platform/db/query.h"
#include "platform/ui/screen.h"
#include <QString>

class QImage;
class QLabel;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class QFrame;
class QTreeWidgetItem;

namespace shell {
class HubContext;
class TOptionTree;
}

namespace admin::internal {

class DbControls;

class TDireitos : public ui::Screen {
    Q_OBJECT
public:
    explicit TDireitos(shell::HubContext& hub, QWidget* parent = nullptr);
    ~TDireitos() override;

    // The open editor brought to the front, or a new one opened and shown
    // (not modal).
    static TDireitos* EditarDireitosNovo(shell::HubContext& hub, QWidget* parent = nullptr);
    // The open editor (null when none).
    static TDireitos* aberto();

    // Handlers.
    void Scroll();
    void PgChange();
    void IncluirSenhaClick();
    void GravarDireitoClick();
    void CancelarClick();
    void ExcluirSenhaClick();
    void ClonarClick();
    void TestarFormulaClick();
    void ImSetorClick();
    void DireitoTotalClick(bool withSender = true);
    void NenhumDireitoClick(bool withSender = true);
    void TreeDirDblClick(QTreeWidgetItem* node);
    void MontaTree();
    void CapturarFotoClick();
    void AdicionarImagemClick();
    void LimparImagemClick();
    void BtExcluirClick();
    // The photo taken from a picture file (JPEG or Windows bitmap) and
    // stored at once.
    void loadPhotoFile(const QString& path);
    // The five-digit number of the formula test (random when empty).
    void setFormulaNumber(const QString& number) { formulaNumber_ = number; }

    // The list moved to the user with that nickname.
    bool selectUser(const QString& nickname);
    QString selectedNickname() const;
    QString oldNickname() const { return oldNickname_; }
    bool newUserPending() const { return newUserPending_; }

    db::Query SenhaGr;
    db::Query SenhaFree;
    db::Query VisiEmp;

    QListWidget* QuadroSenha;
    QTabWidget* Pg;
    QWidget* PgComplemento;
    QWidget* PgDireitos;
    QWidget* PgSenhaRemota;
    QWidget* PgEmpresa;
    QWidget* PgInternet;
    QWidget* PgOutros;
    // Complemento
    QLineEdit* DbApelido;
    QLineEdit* EditSenha;
    QLineEdit* DbNome;
    QComboBox* DbTipoUsuario;
    QLineEdit* DbFeriasInicio;
    QLineEdit* DbFeriasFim;
    QComboBox* DbSexo;
    QLineEdit* DbDesconto;
    QLabel* LbSetor;
    QToolButton* ImSetor;
    QLineEdit* DbSetor;
    QLineEdit* DbEmpresa;
    // Direitos
    shell::TOptionTree* TreeDir;
    QFrame* PnProgresso;
    QProgressBar* Progresso;
    // Senha Remota
    QLineEdit* DbAlgoritimo;
    QPushButton* TestarFormula;
    QLabel* LbNumero;
    QLabel* LbSenhaCalculo;
    // Empresa Acessível
    QTableWidget* DbgEmpresa;
    QPushButton* BtExcluir;
    // Internet
    QPlainTextEdit* DbWeb;
    QLineEdit* DbEmailAssinatura;
    QLineEdit* DbEmailUsuario;
    QLineEdit* DbEmailSenha;
    // photo and buttons
    QLabel* ImLogo;
    QToolButton* CapturarFoto;
    QToolButton* AdicionarImagem;
    QToolButton* LimparImagem;
    QPushButton* DireitoTotal;
    QPushButton* NenhumDireito;
    QPushButton* Clonar;
    QPushButton* Cancelar;
    QPushButton* ExcluirSenha;
    QPushButton* GravarDireito;
    QPushButton* IncluirSenha;
    QPushButton* MouseHelp;
    QPushButton* Saida;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void wire();
    void openUsers(const QString& nickname = QString());
    void fillList();
    void showPhoto();
    void showCompanies();
    // The user row stored with the rename cascade and a new user's rights
    // in one transaction; a failure is rolled back and shown.
    void storeUser();
    // Stores (or drops, when blank) the user being edited or inserted
    // before another verb acts.
    void storePending();
    void BeforePost();
    // Whether the stored user of that record is a supervisor and no other is.
    bool lastSupervisor(const QString& recno) const;
    void refuse(const QString& text, QWidget* focus, const QString& caption = QStringLiteral("Atenção..."));
    QString hubNickname() const;
    QString rightsText(bool granted) const;
    bool companyGridFocused() const;
    void storePhoto(const QByteArray& bitmap);
    void storePicture(const QImage& picture);
    void setAllRights(bool granted, bool withSender);

    shell::HubContext& hub_;
    DbControls* controls_;
    QString oldNickname_;
    bool newUserPending_ = false;
    QString pendingRights_;
    QString formulaNumber_;
    bool scrolling_ = false;
    int currentRow_ = -1;
};

} // namespace admin::internal
