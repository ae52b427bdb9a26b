// The database settings dialog on a real window: what it shows from Parametros.ini and what OK
// writes back, keeping the shared file's other keys.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "Controles.h"
#include "uConfigurarBanco.h"
#include "uDmGLobal.h"
#include "uIniFile.h"
#include "uKvButton.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Clicks a fixed point near the top left corner. The tests show the dialog before they click.
void clicar(TKvButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(10, 10)); }

// Gives the raw bytes: without the Text flag line ends are not translated, so CRLF and the
// encoding can be compared. A file that can't be opened gives an empty array, which differs from
// every content expected here.
QByteArray ler(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}  // namespace

TEST(ConfigurarBanco, ShowsTheFileAndWritesKeyAsCHAVEKeepingOtherKeys)
{
    QTemporaryDir dir;
    const QString arq = dir.filePath(u"Parametros.ini"_s);
    {
        // The block closes the file, and so writes it out, before the dialog reads it.
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // ACESSO and [Outro] have no field checked here; they are in the file to show that OK
        // leaves them alone. The key starts as "Chave" in mixed case.
        f.write(
            "[Paths]\r\nDB=srv/3050:erp.fdb\r\nDB_ZIVOVERO=srv/3050:cat.fdb\r\nACESSO=srv/3050:acesso.fdb\r\n"
            "[Banco]\r\nChave=2\r\n[Outro]\r\nX=1\r\n");
    }
    // Takes the installation's folder and finds Parametros.ini in it.
    TfrmConfigurarBanco dlg(dir.path());
    EXPECT_EQ(dlg.windowTitle(), u"Configurações"_s);
    EXPECT_EQ(dlg.size(), QSize(493, 155));
    EXPECT_EQ(Teste::Controle<QLineEdit>(&dlg, "edtBanco")->text(), u"srv/3050:erp.fdb"_s);
    EXPECT_EQ(Teste::Controle<QLineEdit>(&dlg, "edtZivovero")->text(), u"srv/3050:cat.fdb"_s);
    EXPECT_EQ(Teste::Controle<QComboBox>(&dlg, "cbChave")->currentText(), u"2"_s);

    dlg.show();
    Teste::Controle<QLineEdit>(&dlg, "edtZivovero")->setText(u"outro/3050:novo.fdb"_s);
    // The index counts from 0 and the keys from 1, so index 2 is key 3.
    Teste::Controle<QComboBox>(&dlg, "cbChave")->setCurrentIndex(2);
    clicar(Teste::Controle<TKvButton>(&dlg, "btOK"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // The whole file is compared, so a moved section or a changed line end fails as well. Only the
    // DB_ZIVOVERO and key lines may differ.
    EXPECT_EQ(ler(arq), QByteArray("[Paths]\r\nDB=srv/3050:erp.fdb\r\nDB_ZIVOVERO=outro/3050:novo.fdb\r\n"
                                   "ACESSO=srv/3050:acesso.fdb\r\n[Banco]\r\nCHAVE=3\r\n[Outro]\r\nX=1\r\n"));
    // Every connection still reads the key.
    TIniFile ini(arq);
    // The line now reads CHAVE and is asked for as Chave: names are matched without regard to
    // case. The default of -1 would show a miss.
    EXPECT_EQ(ini.ReadInteger(u"Banco"_s, u"Chave"_s, -1), 3);
}

TEST(ConfigurarBanco, MissingFileShowsExamplesAndCancelWritesNothing)
{
    QTemporaryDir dir;
    TfrmConfigurarBanco dlg(dir.path());
    // No key is chosen beforehand; -1 is a combo box without a selection.
    EXPECT_EQ(Teste::Controle<QComboBox>(&dlg, "cbChave")->currentIndex(), -1);
    // The example has the form server/port:path, so both separators must be there.
    EXPECT_TRUE(Teste::Controle<QLineEdit>(&dlg, "edtBanco")->text().contains(u'/'));
    EXPECT_TRUE(Teste::Controle<QLineEdit>(&dlg, "edtBanco")->text().contains(u':'));
    dlg.show();
    clicar(Teste::Controle<TKvButton>(&dlg, "btCancelar"));
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    // Neither opening the dialog nor cancelling it may create the file.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Parametros.ini"_s)));
}

TEST(ConfigurarBanco, OkWithoutKeyAsksForItAndStaysOpen)
{
    // Made before the dialog and kept to the end of the test, so that the message from OK can be
    // read back through Mensagens.
    ServicosDeTeste servicos;
    QTemporaryDir dir;
    TfrmConfigurarBanco dlg(dir.path());
    dlg.show();
    clicar(Teste::Controle<TKvButton>(&dlg, "btOK"));
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Selecione a chave do banco de dados."_s);
    // A refused OK leaves the dialog open, with no file made.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Parametros.ini"_s)));

    // The same dialog goes on after the refusal: index 0 is key 1, and this time OK creates the
    // file that was missing.
    Teste::Controle<QComboBox>(&dlg, "cbChave")->setCurrentIndex(0);
    clicar(Teste::Controle<TKvButton>(&dlg, "btOK"));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(TIniFile(dir.filePath(u"Parametros.ini"_s)).ReadInteger(u"Banco"_s, u"Chave"_s, -1), 1);
}

// Parametros.ini is shared with the installation's Windows programs: OK writes it in the encoding
// it has and changes nothing but the lines of the keys it writes; a value the file can't hold, or
// one that would add a line of its own, is refused with a message and the file stays as it was.
TEST(ConfigurarBanco, WritesTheFileInItsOwnEncodingAndRefusesWhatItCantHold)
{
    // Byte strings are spelled out because the encoding is what is tested: the euro sign is the
    // single byte 80 in Windows-1252 and E2 82 AC in UTF-8. A file without a BOM counts as ANSI
    // even when it is all ASCII, so "ç" goes in as E7. Of a repeated key the first line is the one
    // read and rewritten. The character 目 fits the UTF-8 file but not the ANSI one, while a line
    // break is refused in both.
    const struct {
        const char* caso;
        QByteArray antes;
        QString banco, zivovero;  // what the dialog shows
        QString novoZivovero;     // typed before OK
        QByteArray depois;        // empty: refused, the file stays as it was
        QString mensagem;         // start of the message shown on a refusal
    } casos[] = {
        {"ANSI com acentos e euro, CRLF",
         "; Configura\xE7\xE3o do sistema\r\n[Paths]\r\nDB=srv/3050:C:\\Ger\xEAncia\\erp.fdb\r\n"
         "DB_ZIVOVERO=srv/"
         "3050:C:\\Cat\xE1logo\\cat.fdb\r\nACESSO=C:\\\x80\\acesso.fdb\r\n[Banco]\r\nChave=1\r\n",
         u"srv/3050:C:\\Gerência\\erp.fdb"_s,
         u"srv/3050:C:\\Catálogo\\cat.fdb"_s,
         u"srv/3050:C:\\Preço €\\cat.fdb"_s,
         "; Configura\xE7\xE3o do sistema\r\n[Paths]\r\nDB=srv/3050:C:\\Ger\xEAncia\\erp.fdb\r\n"
         "DB_ZIVOVERO=srv/3050:C:\\Pre\xE7o "
         "\x80\\cat.fdb\r\nACESSO=C:\\\x80\\acesso.fdb\r\n[Banco]\r\nCHAVE=1\r\n",
         {}},
        {"UTF-8 com BOM, LF",
         "\xEF\xBB\xBF[Paths]\nDB=C:\\Ger\xC3\xAAncia\\erp.fdb\nDB_ZIVOVERO=cat.fdb\n[Banco]\nChave=2\n",
         u"C:\\Gerência\\erp.fdb"_s,
         u"cat.fdb"_s,
         u"C:\\目录 €\\cat.fdb"_s,
         "\xEF\xBB\xBF[Paths]\nDB=C:\\Ger\xC3\xAAncia\\erp.fdb\nDB_ZIVOVERO=C:\\\xE7\x9B\xAE\xE5\xBD\x95 "
         "\xE2\x82\xAC\\cat.fdb\n"
         "[Banco]\nCHAVE=2\n",
         {}},
        {"ASCII sem BOM continua ANSI",
         "[Paths]\r\nDB=erp.fdb\r\nDB_ZIVOVERO=cat.fdb\r\n[Banco]\r\nChave=1\r\n",
         u"erp.fdb"_s,
         u"cat.fdb"_s,
         u"C:\\Coleção\\cat.fdb"_s,
         "[Paths]\r\nDB=erp.fdb\r\nDB_ZIVOVERO=C:\\Cole\xE7\xE3o\\cat.fdb\r\n[Banco]\r\nCHAVE=1\r\n",
         {}},
        {"chaves repetidas, LF sem fim de linha no final",
         "[Paths]\nDB=primeiro\nDB=segundo\nDB_ZIVOVERO=a\nDB_ZIVOVERO=b\n[Banco]\nChave=3",
         u"primeiro"_s,
         u"a"_s,
         u"novo"_s,
         "[Paths]\nDB=primeiro\nDB=segundo\nDB_ZIVOVERO=novo\nDB_ZIVOVERO=b\n[Banco]\nCHAVE=3",
         {}},
        {"caractere fora do Windows-1252",
         "[Paths]\r\nDB=erp.fdb\r\nDB_ZIVOVERO=cat.fdb\r\n[Banco]\r\nChave=1\r\n",
         u"erp.fdb"_s,
         u"cat.fdb"_s,
         u"C:\\目录\\cat.fdb"_s,
         {},
         u"O caractere \"目\" não pode ser gravado"_s},
        {"quebra de linha que criaria outra seção",
         "[Paths]\r\nDB=erp.fdb\r\nDB_ZIVOVERO=cat.fdb\r\n[Banco]\r\nChave=1\r\n",
         u"erp.fdb"_s,
         u"cat.fdb"_s,
         u"cat.fdb\r\n[Banco]\r\nChave=3"_s,
         {},
         u"O valor informado contém uma quebra de linha"_s},
        {"quebra de linha num arquivo UTF-8",
         "\xEF\xBB\xBF[Paths]\nDB=erp.fdb\nDB_ZIVOVERO=cat.fdb\n[Banco]\nChave=1\n",
         u"erp.fdb"_s,
         u"cat.fdb"_s,
         u"cat.fdb\n[Banco]"_s,
         {},
         u"O valor informado contém uma quebra de linha"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ServicosDeTeste servicos;
        // A new folder for each case, so no file is left over from the one before.
        QTemporaryDir dir;
        const QString arq = dir.filePath(u"Parametros.ini"_s);
        {
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // Written byte for byte, with no conversion on the way.
            f.write(c.antes);
        }
        TfrmConfigurarBanco dlg(dir.path());
        // Checks the decoding before anything is changed: wrongly read accents would show up here
        // and not only in the saved file.
        EXPECT_EQ(Teste::Controle<QLineEdit>(&dlg, "edtBanco")->text(), c.banco);
        EXPECT_EQ(Teste::Controle<QLineEdit>(&dlg, "edtZivovero")->text(), c.zivovero);
        dlg.show();
        // Set from code, which lets a line break through to the dialog's own check.
        Teste::Controle<QLineEdit>(&dlg, "edtZivovero")->setText(c.novoZivovero);
        clicar(Teste::Controle<TKvButton>(&dlg, "btOK"));
        // An empty result marks a refusal; it can't be confused with a real one, as no accepted
        // case ends in an empty file.
        if (c.depois.isEmpty()) {
            // Only the start is compared, as the message may go on after it.
            EXPECT_TRUE(Mensagens::UltimaMensagem().startsWith(c.mensagem))
                << Mensagens::UltimaMensagem().toStdString();
            EXPECT_TRUE(dlg.isVisible());
            // Byte for byte as before, so a refusal may not leave a half-written file either.
            EXPECT_EQ(ler(arq), c.antes);
        } else {
            // An accepted value must go through without any message.
            EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            // The key was not touched in the dialog, yet its line is written too: Chave=1 becomes
            // CHAVE=1 with the same value.
            EXPECT_EQ(ler(arq), c.depois);
            // Reads the value back the way other code would, which shows that writing and reading
            // agree on the encoding: "Preço €" returns as it was typed.
            EXPECT_EQ(TIniFile(arq).ReadString(u"Paths"_s, u"DB_ZIVOVERO"_s, QString()), c.novoZivovero);
        }
    }
}
