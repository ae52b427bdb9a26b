/*
 * Builds the settings form in code, fills it from Parametros.ini or from sample locations, and
 * writes it back only when OK finds a selector chosen and both texts accepted. The constructor
 * creates the widgets and then calls FormCreate, which needs them in place. Both ends of the
 * dialog share the path in FArquivo, and a failed OK leaves the dialog open with what was typed.
 */
#include "uConfigurarBanco.h"

#include "uIniFile.h"
#include "uKvButton.h"
#include "uServicos.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

TfrmConfigurarBanco::TfrmConfigurarBanco(const QString& appDir, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint),
      FArquivo(QDir(appDir).filePath(QStringLiteral("Parametros.ini")))
{
    setObjectName(QStringLiteral("frmConfigurarBanco"));
    setWindowTitle(QStringLiteral("Configurações"));
    setFixedSize(493, 155);
    setModal(true);

    auto label = [this](const char* nome, const QString& texto, int x, int y) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->move(x, y);
        l->adjustSize();
        return l;
    };
    Label1 = label("Label1", QStringLiteral("Banco:"), 8, 11);
    Label2 = label("Label2", QStringLiteral("Zivovero:"), 8, 43);
    Label3 = label("Label3", QStringLiteral("Chave:"), 8, 75);

    edtBanco = new QLineEdit(this);
    edtBanco->setObjectName(QStringLiteral("edtBanco"));
    edtBanco->setGeometry(80, 8, 393, 22);
    edtZivovero = new QLineEdit(this);
    edtZivovero->setObjectName(QStringLiteral("edtZivovero"));
    edtZivovero->setGeometry(80, 40, 393, 22);
    cbChave = new QComboBox(this);
    cbChave->setObjectName(QStringLiteral("cbChave"));
    cbChave->setGeometry(80, 72, 100, 22);
    cbChave->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});

    Rectangle2 = new QFrame(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    // The strip takes the bottom 40 pixels of the fixed 155, so it starts at y = 115; the buttons
    // are its children and their x and y count from its corner.
    Rectangle2->setGeometry(0, 155 - 40, 493, 40);
    Rectangle2->setStyleSheet(
        QStringLiteral("#Rectangle2 { background: #F3F5F8; border-top: 2px solid #C9D3DF; }"));

    auto botao = [this](const char* nome, const QString& texto, const QString& imagem, int x) {
        auto* b = new TKvButton(Rectangle2);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(x, 8, 80, 26);
        b->setText(texto);
        b->setImage(imagem);
        b->setImageAlign(TKvImageAlign::Left);
        b->setImageSize(24);
        b->setColorOver(0xFFB1C4DB);
        b->setColorDown(0xFF94B2CD);
        b->setTextAligment(TKvTextAlign::Leading);
        return b;
    };
    btOK = botao("btOK", QStringLiteral("OK"), QStringLiteral("ok"), 326);
    btCancelar = botao("btCancelar", QStringLiteral("Cancelar"), QStringLiteral("cancelar"), 410);
    connect(btOK, &TKvButton::OnClick, this, [this] { btOKClick(); });
    connect(btCancelar, &TKvButton::OnClick, this, [this] { btCancelarClick(); });

    // Centres the dialog in the part of the screen free of task bars: with a free area of 1920 x
    // 1040 at the origin, (959, 519) minus (246, 77) puts the corner at (713, 442).
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormCreate();
}

void TfrmConfigurarBanco::FormCreate()
{
    // No selection is the starting state, so that without a file the user has to choose a selector
    // before OK goes through.
    cbChave->setCurrentIndex(-1);
    if (QFile::exists(FArquivo)) {
        const TIniFile ini(FArquivo);
        edtBanco->setText(ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB"), QString()));
        edtZivovero->setText(
            ini.ReadString(QStringLiteral("Paths"), QStringLiteral("DB_ZIVOVERO"), QString()));
        const int chave = ini.ReadInteger(QStringLiteral("Banco"), QStringLiteral("Chave"), -1);
        // The file holds the selector from 1 and the list counts from 0: 2 selects index 1, while
        // 0, 4 or the default -1 leave nothing selected and btOKClick will ask for a choice.
        cbChave->setCurrentIndex(chave >= 1 && chave <= cbChave->count() ? chave - 1 : -1);
    } else {
        edtBanco->setText(QStringLiteral("servidor/3050:C:\\Dados\\ERP.FDB"));
        edtZivovero->setText(QStringLiteral("servidor/3050:C:\\Dados\\CATALOGO.FDB"));
    }
}

void TfrmConfigurarBanco::btOKClick()
{
    // Done before the checks, so a refusal returns the user to the form with the cursor in the
    // first field.
    edtBanco->setFocus();
    if (cbChave->currentIndex() < 0) {
        // Without a selector no connection could get its password.
        Mensagens::Informacao(QStringLiteral("Selecione a chave do banco de dados."), this);
        return;
    }
    try {
        TIniFile ini(FArquivo);
        // Both texts are checked before anything is written: a refused one leaves the file as it was.
        ini.VerificarValor(edtBanco->text());
        ini.VerificarValor(edtZivovero->text());
        ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DB"), edtBanco->text());
        ini.WriteString(QStringLiteral("Paths"), QStringLiteral("DB_ZIVOVERO"), edtZivovero->text());
        // Saves the visible number, not the list index: the second entry is stored as 2, which
        // FormCreate turns back into index 1.
        ini.WriteInteger(QStringLiteral("Banco"), QStringLiteral("CHAVE"), cbChave->currentText().toInt());
    } catch (const std::exception& e) {
        Mensagens::Erro(QString::fromUtf8(e.what()), this);
        return;
    }
    // Reached only when no check or write has thrown; the caller's exec returns after this.
    accept();
}

void TfrmConfigurarBanco::btCancelarClick() { reject(); }
