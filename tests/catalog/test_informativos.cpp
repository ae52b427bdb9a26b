// Callouts on a detail picture drawn at half its standard width (zoom 2), on a real catalog
// database: adding, the stored geometry, resizing, click and right-button drag, removing, rows
// written by another program, and the configuration dialog. Results are read back from the table.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include <QCheckBox>
#include <QMenu>
#include <QProgressBar>
#include "uPopupGrupo.h"
#include "uAcoes.h"
#include "uSelecao.h"
#include "uFaixaReferencias.h"
#include "Ambiente.h"
#include "Controles.h"
#include "Fixture.h"
#include "uConfigurarInformativo.h"
#include "uInformativo.h"
#include "uKvButton.h"
#include "uKvColorComboBox.h"
#include "uKvImage.h"
#include "uPainelInformativos.h"
#include "uServicos.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Sends one mouse event straight to the widget and returns once it is handled. botao is the button
// that changed and botoes those still held, so a move passes no button in the first, and a release
// leaves the released one out of the second.
void Mouse(QWidget* w, QEvent::Type tipo, QPointF pos, Qt::MouseButton botao, Qt::MouseButtons botoes)
{
    QMouseEvent e(tipo, pos, w->mapToGlobal(pos), botao, botoes, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// The colours of a picture's opaque pixels.
QSet<QRgb> Opacos(const QImage& img)
{
    QSet<QRgb> r;
    // Every third pixel each way is enough for a flat colour. Half-transparent edge pixels are
    // left out, so a marker of one colour gives a set of one.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3)
            if (qAlpha(img.pixel(x, y)) == 255)
                r.insert(img.pixel(x, y));
    return r;
}

// Builds a real catalog database with one image detail and a bare window holding the picture and
// the callout panel. The picture is 1200x900 shown at 600x450, so a stored length is twice the one
// on screen. Tests act through the panel or by mouse events and read the rows back with Linha and
// Contar.
class Informativos : public ::testing::Test {
protected:
    void SetUp() override
    {
        instalacao = std::make_unique<TInstalacaoTeste>(false);
        modulos = std::make_unique<TModulos>(instalacao->Dir());
        // The detail that the callouts belong to. Its code is the one detalhe starts with.
        Executar("INSERT INTO DETALHE (COD_DT, PROD_DT, PADRONIZ_DT, TIPO_DT) VALUES (10, 'P01', 'A', 'I')");
        janela = std::make_unique<QWidget>();
        janela->resize(840, 480);
        img = new TKvImage(janela.get());
        img->setObjectName(u"imgDetalhe"_s);
        // Same 4:3 shape as the bitmap, so the picture fills the control with no margin and the
        // zoom is exactly 2.
        img->setGeometry(0, 0, 600, 450);
        QImage foto(1200, 900, QImage::Format_RGB32);
        foto.fill(QColor(0x30, 0x60, 0x90));
        img->setBitmap(foto);
        painel = new TPainelInformativos(modulos->Global, img, janela.get());
        painel->setGeometry(640, 0, 179, 244);
        // The panel asks for the current detail through this function, so a test changes the
        // selection by just assigning detalhe.
        painel->DetalheSelecionado = [this] { return detalhe; };
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
        // The positions expected in the tests rest on this rectangle. If the picture were laid out
        // otherwise, they would all be off, so the set-up stops here.
        ASSERT_EQ(img->ImageRect(), QRectF(0, 0, 600, 450));
        Mensagens::LimparMostradas();
    }
    void TearDown() override
    {
        // The window goes first because the panel in it works on the modules' connection, and the
        // modules go before the installation whose folder and database they use.
        janela.reset();
        modulos.reset();
        instalacao.reset();
    }
    void Executar(const char* sql, const QVariantList& p = {})
    {
        instalacao->Executar("DB_ZIVOVERO", QString::fromUtf8(sql), p);
    }
    // One row of the callout table as text: "POSX|POSY|TAMANHO|..." for the columns asked.
    QString Linha(const QString& colunas, int codigo)
    {
        // The columns and the code go into the SQL as text, so callers pass plain names. A null
        // field reads as <null> and a missing row as <sem linha>, which keeps both apart from an
        // empty text.
        TKvQuery q(modulos->Global.sqlConn,
                   u"SELECT %1 FROM DETALHE_INFORMATIVO WHERE COD_IF = %2"_s.arg(colunas).arg(codigo));
        q.Open();
        if (q.IsEmpty())
            return u"<sem linha>"_s;
        QStringList r;
        const QSqlRecord rec = q.Linhas().first();
        for (int i = 0; i < rec.count(); ++i)
            r << (rec.isNull(i) ? u"<null>"_s : rec.value(i).toString());
        return r.join(u'|');
    }
    int Contar()
    {
        // Counts the rows of every detail, not only those of the selected one.
        return Teste::Contar(*modulos->Global.sqlConn, u"SELECT COUNT(*) FROM DETALHE_INFORMATIVO"_s);
    }
    // Presses the add button and returns the last callout of the panel. When nothing was added
    // this is the previous last one, or null on an empty panel, so a caller that expects a refusal
    // has to compare.
    TKvInformativo* Adicionar()
    {
        QTest::mouseClick(painel->findChild<TKvButton*>(u"btAdicionarInfo"_s), Qt::LeftButton);
        return painel->Informativos().value(painel->Informativos().size() - 1);
    }
    QListWidget* Lista() const { return Teste::Controle<QListWidget>(painel, "listInformacoes"); }
    // The configuration dialog while it is open (a child of the window).
    TfrmConfigurarInformativo* Configuracao() const
    {
        // Null when no dialog exists. A closed one is still found until its deferred deletion has
        // run.
        return janela->findChild<TfrmConfigurarInformativo*>();
    }
    // Every update of the table fails from now on.
    void RecusarEscritas()
    {
        // The trigger raises this exception, so it has to exist before the trigger is created.
        // Inserts are refused too, so callouts must be added before this is called.
        modulos->Global.sqlConn->ExecutarTexto(
            u"CREATE OR ALTER EXCEPTION E_TESTE_RECUSA 'recusado pelo teste'"_s);
        modulos->Global.sqlConn->ExecutarTexto(
            u"CREATE OR ALTER TRIGGER TESTE_RECUSA FOR DETALHE_INFORMATIVO ACTIVE BEFORE UPDATE OR INSERT "
            "POSITION 9 AS\nBEGIN\n  EXCEPTION E_TESTE_RECUSA;\nEND"_s);
    }

    // Declared first, so it is built before the installation and the modules and destroyed after
    // them.
    ServicosDeTeste servicos;
    std::unique_ptr<TInstalacaoTeste> instalacao;
    std::unique_ptr<TModulos> modulos;
    std::unique_ptr<QWidget> janela;
    TKvImage* img = nullptr;
    TPainelInformativos* painel = nullptr;
    // The selected detail as the panel sees it. The value -1 stands for no image detail.
    int detalhe = 10;
};
}  // namespace

TEST_F(Informativos, AddingAtZoomTwoStoresStandardScaleAndDrawsAHalfSizeMarker)
{
    EXPECT_DOUBLE_EQ(painel->FatorZoomDetalhe(), 2.0);
    TKvInformativo* info = Adicionar();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->parentWidget(), img);
    // The marker is 21 at standard scale, so 10.5 on screen at zoom 2. Its left edge is stored as
    // 579 and drawn at 289.5.
    EXPECT_DOUBLE_EQ(info->Bounds().width(), 10.5);
    EXPECT_DOUBLE_EQ(info->Bounds().left(), 289.5);
    // The row holds standard-scale values, whatever the zoom. Colours are unsigned ARGB numbers in
    // decimal: 4294967295 is opaque white and 4283587935 is 0xFF525D5F. The box height depends on
    // the font, so it is computed and not written out.
    EXPECT_EQ(
        Linha(u"DETALHE_IF, POSX_IF, POSY_IF, TAMANHO_IF, ALINHAMENTO_IF, TITULO_IF, FONT_SIZE_IF, "
              "CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, COR_IF, COR_CAIXA_IF, COR_FONT_IF, ENVIAR_ZIVOVERO_IF"_s,
              info->Codigo()),
        u"10|579|429|21|1|Informativo1|16|250|%1|4294967295|4283587935|4294967295|S"_s.arg(
            AlturaCaixaPadrao(16)));
    // The box holds a line of its text: above 28 for 16 pixels of Verdana.
    EXPECT_GT(AlturaCaixaPadrao(16), 28);
    EXPECT_EQ(info->Information(), u"Texto a ser exibido."_s);
    EXPECT_EQ(Lista()->item(0)->text(), u"Informativo1"_s);
    EXPECT_EQ(Adicionar()->Titulo(), u"Informativo2"_s);

    // Without an image detail nothing is added.
    detalhe = -1;
    // With nothing added, Adicionar returns the last existing callout, which is the second one.
    // The row count confirms it.
    EXPECT_EQ(Adicionar(), painel->Informativos().value(1));
    EXPECT_EQ(Contar(), 2);
}

TEST_F(Informativos, ResizingThePictureMovesAndScalesMarkersWithoutWriting)
{
    TKvInformativo* info = Adicionar();
    // Comes after the insert, which the trigger would refuse as well. From here on an attempt to
    // store a marker fails in the database.
    RecusarEscritas();
    const struct {
        QSize tamanho;
        // Expected left edge and side on screen. Width 1200 gives zoom 1 and the stored 579 and
        // 21; width 300 gives zoom 4, so 144.75 and 5.25. The last case returns to the starting
        // size and must give the starting values exactly.
        double esquerda, lado;
    } casos[] = {{{1200, 900}, 579, 21}, {{300, 225}, 144.75, 5.25}, {{600, 450}, 289.5, 10.5}};
    for (const auto& c : casos) {
        img->resize(c.tamanho);
        // Measured from the picture inside the control, so a margin around it would not change the
        // result.
        EXPECT_DOUBLE_EQ(info->Bounds().left() - img->ImageRect().left(), c.esquerda) << c.tamanho.width();
        EXPECT_DOUBLE_EQ(info->Bounds().width(), c.lado);
        // The standard position stays the same through each resize. Were it recomputed from the
        // screen, rounding could make the marker creep.
        EXPECT_DOUBLE_EQ(info->ImagePosX(), 579);
    }
    EXPECT_TRUE(Mensagens::Mostradas().isEmpty()) << Mensagens::UltimaMensagem().toStdString();
    EXPECT_EQ(Linha(u"POSX_IF, POSY_IF"_s, info->Codigo()), u"579|429"_s);
}

TEST_F(Informativos, CalloutsOfAnotherProgramAreDrawnWhereAndHowTheyWereStored)
{
    // The old program's databases keep the text without a character set (Windows-1252 bytes).
    modulos->Global.sqlConn->ExecutarTexto(u"ALTER TABLE DETALHE_INFORMATIVO DROP TEXTO_IF"_s);
    modulos->Global.sqlConn->ExecutarTexto(
        u"ALTER TABLE DETALHE_INFORMATIVO ADD TEXTO_IF BLOB SUB_TYPE 1 SEGMENT SIZE 16384 CHARACTER SET NONE"_s);
    // A full row with every drawing property set. The byte E7 is c-cedilla in Windows-1252, and
    // the literal is split after it because the letters that follow are hexadecimal digits and
    // would be read into the escape.
    Executar(
        "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, COR_IF, COR_CAIXA_IF, COR_FONT_IF, POSX_IF, "
        "POSY_IF, CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, TAMANHO_IF, TEXTO_IF, TITULO_IF, ALINHAMENTO_IF, "
        "FONT_SIZE_IF) VALUES (7, 10, 4294901760, 4278190335, 4278255360, 100, 200, 300, 60, 40, :P0, "
        "'Costura', 2, 20)",
        {QByteArray("Costura refor\xE7"
                    "ada")});
    // Only the position is given, so size, colours and title are null. The marker falls back to
    // the standard 21, and the title reads as an empty list entry.
    Executar(
        "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF) VALUES (8, 10, 1000, 0)");
    // Belongs to detail 11, so it must not appear while 10 is shown.
    Executar("INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF) VALUES (9, 11, 5, 5)");
    painel->MostrarInformativos(10);
    const auto lista = painel->Informativos();
    ASSERT_EQ(lista.size(), 2);
    TKvInformativo* a = lista[0];
    EXPECT_EQ(a->Codigo(), 7);
    EXPECT_EQ(a->Titulo(), u"Costura"_s);
    EXPECT_EQ(a->Information(), u"Costura reforçada"_s);
    // Stored 100, 200 and size 40 are halved at zoom 2.
    EXPECT_EQ(a->Bounds(), QRectF(50, 100, 20, 20));
    EXPECT_DOUBLE_EQ(a->ImagePosX(), 100);
    // The stored decimal 4294901760 is this opaque red. The box and font colours below are read in
    // the same way, as blue and green.
    EXPECT_EQ(a->Color(), 0xFFFF0000u);
    EXPECT_EQ(Opacos(a->Marcador()), QSet<QRgb>{0xFFFF0000u});
    EXPECT_EQ(qAlpha(a->Marcador().pixel(0, 0)), 0);  // the marker's shape keeps its transparency
    EXPECT_EQ(a->BoxColor(), 0xFF0000FFu);
    EXPECT_EQ(a->FontColor(), 0xFF00FF00u);
    EXPECT_EQ(a->Alinhamento(), 2);
    EXPECT_EQ(a->FontSize(), 20);
    EXPECT_EQ(lista[1]->Bounds(), QRectF(500, 0, 10.5, 10.5));
    EXPECT_EQ(Lista()->item(1)->text(), QString());

    // Another detail's callouts replace them; the picture's own children stay.
    auto* rotulo = new QLabel(u"legenda"_s, img);
    painel->MostrarInformativos(11);
    EXPECT_EQ(painel->Informativos().size(), 1);
    // The old markers are gone as children as soon as the call returns, not only after the event
    // loop has run.
    EXPECT_EQ(img->findChildren<TKvInformativo*>(Qt::FindDirectChildrenOnly).size(), 1);
    painel->LimparInformativos();
    EXPECT_TRUE(img->findChildren<TKvInformativo*>().isEmpty());
    // Clearing removes callouts only: a label placed on the same picture by someone else survives.
    EXPECT_EQ(img->findChild<QLabel*>(), rotulo);
    EXPECT_EQ(Lista()->count(), 0);
}

TEST_F(Informativos, TextsOfEveryLengthAndEncodingAreReadAsWritten)
{
    // Short texts come inside the row, long ones as a BLOB; either way Windows-1252 bytes of the
    // old program and UTF-8 ones read the same. (The old program's column has no character set.)
    modulos->Global.sqlConn->ExecutarTexto(u"ALTER TABLE DETALHE_INFORMATIVO DROP TEXTO_IF"_s);
    modulos->Global.sqlConn->ExecutarTexto(
        u"ALTER TABLE DETALHE_INFORMATIVO ADD TEXTO_IF BLOB SUB_TYPE 1 SEGMENT SIZE 16384 CHARACTER SET NONE"_s);
    // 2501 bytes, of which only the last is outside ASCII. A reader that cut the text or judged
    // its encoding from the beginning would get it wrong.
    const QByteArray longo = QByteArray(2500, 'x') + "\xE7";
    // Exactly 2000 bytes with the special character last, beside a plain text of the same length
    // below. Together with the longer one they test both sides of the change from short to long
    // texts.
    const QByteArray limite = QByteArray(1999, 'y') + "\xE7";
    // The bytes as stored and the text to be read. C3 B4 is valid UTF-8 for one letter, while a
    // lone E7 is not valid and is taken as Windows-1252. The entry that starts with a zero byte
    // gives its length, or the literal would end there.
    const struct {
        QByteArray bytes;
        QString esperado;
    } casos[] = {
        {QByteArray("Costura refor\xE7"
                    "ada"),
         u"Costura reforçada"_s},
        {QByteArray("Palmilha anat\xC3\xB4mica"), u"Palmilha anatômica"_s},
        {limite, QString(1999, u'y') + u"ç"_s},
        {QByteArray(2000, 'z'), QString(2000, u'z')},
        {longo, QString(2500, u'x') + u"ç"_s},
        {QByteArray("\x00\x01\xFF", 3), QString::fromLatin1("\x00\x01\xFF", 3)},
        {QByteArray(""), QString()},
    };
    // Codes rise with the cases, so the list read back can be compared by position.
    int codigo = 200;
    for (const auto& c : casos)
        Executar(
            QStringLiteral("INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, TEXTO_IF) VALUES (%1, 12, "
                           ":P0)")
                .arg(codigo++)
                .toUtf8()
                .constData(),
            {c.bytes});
    // A null text, kept apart from the empty one in the cases. Both must read as empty.
    Executar("INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF) VALUES (300, 12)");
    // The leading colons are needed because the fixture class has the same name as this namespace
    // and would be found first.
    const auto lidos = ::Informativos::Ler(modulos->Global, 12);
    ASSERT_EQ(lidos.size(), int(std::size(casos)) + 1);
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(lidos[qsizetype(i)].Texto, casos[i].esperado) << i;
    EXPECT_TRUE(lidos.last().Texto.isEmpty());
}

TEST_F(Informativos, RowsOfAnotherProgramStayOnThePictureAtASaneSize)
{
    // Geometry at the column's ends, sizes of nothing or of billions: every marker lands on the
    // picture (600 x 450 here, zoom 2), whole, at a size the dialog offers.
    const struct {
        const char *posx, *posy, *tamanho;
        // Place on screen, half the corrected standard values. In the first case size 0 becomes 21
        // and x stops at 1200 - 21 = 1179, drawn at 589.5. In the third the size stops at 98,
        // drawn as 49. In the last, 50 is a valid size and x stops at 1150, drawn at 575.
        QRectF esperado;
    } casos[] = {
        {"9999999999999.99", "-999999999", "0", QRectF(589.5, 0, 10.5, 10.5)},
        {"-9999999999999.99", "9999999999999.99", "-50", QRectF(0, 439.5, 10.5, 10.5)},
        {"100", "100", "9999999999999.99", QRectF(50, 50, 49, 49)},
        {"2000", "2000", "50", QRectF(575, 425, 25, 25)},
    };
    int codigo = 100;
    // The numbers are written into the statement as text, so the column receives exactly these
    // digits and not a rounded double. The box gets a huge width and a negative height, which
    // matter once it is opened.
    for (const auto& c : casos)
        Executar(QStringLiteral("INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF, "
                                "TAMANHO_IF, CAIXA_LARGURA_IF, CAIXA_ALTURA_IF) VALUES (%1, 10, %2, %3, %4, "
                                "9999999999999.99, -5)")
                     .arg(codigo++)
                     .arg(QString::fromUtf8(c.posx), QString::fromUtf8(c.posy), QString::fromUtf8(c.tamanho))
                     .toUtf8()
                     .constData());
    painel->MostrarInformativos(10);
    const auto lista = painel->Informativos();
    ASSERT_EQ(lista.size(), int(std::size(casos)));
    for (qsizetype i = 0; i < lista.size(); ++i) {
        SCOPED_TRACE(casos[i].posx);
        EXPECT_EQ(lista[i]->Bounds(), casos[i].esperado);
        // Bounds has fractions, but geometry is in whole pixels, and even so rounded it must not
        // stick out of the picture.
        EXPECT_TRUE(img->rect().contains(lista[i]->geometry()));
        EXPECT_GE(lista[i]->Size(), TKvInformativo::TamanhoMinimo);
        EXPECT_LE(lista[i]->Size(), TKvInformativo::TamanhoMaximo);
        // No text box is made before it is opened.
        EXPECT_EQ(lista[i]->Popup(), nullptr);
    }
    // Every marker of one colour draws the same picture.
    EXPECT_EQ(lista[0]->Marcador().cacheKey(), lista[3]->Marcador().cacheKey());
    EXPECT_TRUE(janela->findChildren<TKvPopupInformacao*>().isEmpty());

    // Opened, the box is as wide and high as the picture allows at most.
    lista[2]->ShowInformation();
    ASSERT_NE(lista[2]->Popup(), nullptr);
    // The huge width is held to the picture's 1200, and the height of -5 is raised to 18. On
    // screen the box is 600 wide, the whole width of the picture.
    EXPECT_EQ(lista[2]->BoxWidth(), 1200);
    EXPECT_EQ(lista[2]->BoxHeight(), 18);
    EXPECT_EQ(lista[2]->Popup()->width(), 600);
}

TEST_F(Informativos, LeftClickOpensTheBoxAboveOrBelowByAlignment)
{
    TKvInformativo* info = Adicionar();
    const struct {
        // 0 and 1 put the box above the marker, 2 and 3 below it. Whether the value is even or odd
        // decides on which side of the box the guide line runs.
        int alinhamento;
        bool acima;
    } casos[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : casos) {
        // Closes the box left open by the previous case, so the click opens it anew with the
        // alignment just set.
        info->HideInformation();
        info->setAlinhamento(c.alinhamento);
        QTest::mouseClick(info, Qt::LeftButton, {}, QPoint(4, 4));
        TKvPopupInformacao* popup = info->Popup();
        ASSERT_TRUE(popup && popup->Aberto());
        EXPECT_TRUE(popup->isVisible());
        const double caixa = AlturaCaixaPadrao(16);
        EXPECT_EQ(popup->size(), QSize(125, qRound((50 + caixa) / 2)));  // 250 / 2 by (50 + box) / 2
        EXPECT_EQ(Teste::Controle<QLabel>(popup, "lblInformacaoPopup")->text(), u"Texto a ser exibido."_s);
        // The marker's place is mapped to the window, since the popup is positioned in window
        // coordinates too.
        const QRect marcador(info->mapTo(janela.get(), QPoint(0, 0)), info->size());
        // The guide line is given in the popup's own coordinates. That is why the popup's position
        // is added before it is compared with the marker.
        const QLineF linha = popup->LinhaGuia();
        if (c.acima) {
            EXPECT_EQ(popup->BoxTop(), 0) << c.alinhamento;
            EXPECT_DOUBLE_EQ(linha.y2(), popup->height());
            EXPECT_LT(popup->y(), marcador.top());
        } else {
            // The box takes the lower part of the popup and leaves the guide line above it. One
            // pixel of tolerance covers the rounding of the popup's height.
            EXPECT_NEAR(popup->BoxTop(), popup->height() - caixa / 2, 1) << c.alinhamento;
            EXPECT_EQ(linha.y1(), 0);
            EXPECT_GT(popup->y() + popup->BoxTop(), marcador.bottom());
        }
        // The line meets the marker's centre, left or right of the box.
        EXPECT_NEAR(popup->x() + linha.x1(), marcador.center().x() - (c.alinhamento % 2 == 0 ? 2 : 0), 2);
    }
    // A press elsewhere in the window closes it.
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(590, 440));
    // Closing only hides the box: the popup object is kept and can still be asked.
    EXPECT_FALSE(info->Popup()->Aberto());
}

TEST_F(Informativos, ThePictureDrawsTheMarkersAndHandsThemTheirPresses)
{
    // Markers are not widgets on screen: the picture paints them and passes on what they get.
    TKvInformativo* baixo = Adicionar();
    TKvInformativo* cima = Adicionar();
    // The setter takes screen units while ImagePosX returns standard ones, so the value is divided
    // by the zoom first. Four pixels to the right leaves the two markers, about 10 wide,
    // overlapping.
    cima->SetImagePosX(baixo->ImagePosX() / cima->ZoomFactor() + 4);
    cima->SetImagePosY(baixo->ImagePosY() / cima->ZoomFactor());
    cima->SetColor(0xFFFF0000);
    // Lets pending layout and paint events run before the picture is grabbed.
    QCoreApplication::processEvents();
    // The marker stays hidden as a widget, so what the grab shows comes from the picture's own
    // painting.
    EXPECT_FALSE(baixo->isVisible());
    const QImage tela = img->grab().toImage();
    const QPoint centro = cima->geometry().center();
    int vermelhos = 0;
    for (int y = cima->geometry().top(); y <= cima->geometry().bottom(); ++y)
        for (int x = cima->geometry().left(); x <= cima->geometry().right(); ++x)
            vermelhos += qRed(tela.pixel(x, y)) > 200 && qGreen(tela.pixel(x, y)) < 60;
    // The marker's shape doesn't fill its rectangle and its edges are blended, so a quarter of the
    // area in clear red is enough.
    EXPECT_GT(vermelhos, cima->width() * cima->height() / 4);

    // The pointer shows a hand over a marker only.
    Mouse(img, QEvent::MouseMove, centro, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(img->cursor().shape(), Qt::PointingHandCursor);
    Mouse(img, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
    EXPECT_NE(img->cursor().shape(), Qt::PointingHandCursor);

    // A left click on the picture where two overlap opens the top one's box, and keeps it open.
    QTest::mouseClick(img, Qt::LeftButton, {}, centro);
    ASSERT_TRUE(cima->Popup() && cima->Popup()->Aberto());
    // The marker underneath got nothing from the click, or it would have made its own popup.
    EXPECT_EQ(baixo->Popup(), nullptr);
    QTest::mouseClick(img, Qt::LeftButton, {}, centro);
    EXPECT_TRUE(cima->Popup()->Aberto());
    QTest::mouseClick(img, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(cima->Popup()->Aberto());

    // A right-button drag begun on the picture moves that marker and stores it on release.
    const QPointF antes = cima->Bounds().topLeft();
    Mouse(img, QEvent::MouseButtonPress, centro, Qt::RightButton, Qt::RightButton);
    // Mover is the marker being dragged. It is set by the press and cleared once the move is
    // stored.
    EXPECT_EQ(painel->Mover(), cima);
    Mouse(img, QEvent::MouseMove, centro + QPoint(30, 20), Qt::NoButton, Qt::RightButton);
    Mouse(img, QEvent::MouseButtonRelease, centro + QPoint(30, 20), Qt::RightButton, Qt::NoButton);
    // (The press is in whole pixels, the marker's place is not.)
    EXPECT_NEAR(cima->Bounds().left(), antes.x() + 30, 0.5);
    EXPECT_NEAR(cima->Bounds().top(), antes.y() + 20, 0.5);
    // The stored value equals the position in memory at standard scale, so nothing is lost between
    // the drop and the table.
    EXPECT_EQ(Linha(u"POSX_IF"_s, cima->Codigo()).toDouble(), cima->ImagePosX());
    EXPECT_EQ(painel->Mover(), nullptr);

    // Painting held off by the window around (a page filling itself) comes back with the window's.
    janela->setUpdatesEnabled(false);
    // The panel is refilled and the picture resized while the window holds painting off. Had
    // either switched updates off for itself and not restored them, its widgets would stay frozen
    // when the window's come back.
    painel->MostrarInformativos(detalhe);
    img->resize(img->size() - QSize(2, 2));
    janela->setUpdatesEnabled(true);
    EXPECT_TRUE(img->updatesEnabled());
    EXPECT_TRUE(Lista()->updatesEnabled());
}

TEST_F(Informativos, RightButtonDragStoresOnReleaseOrOnTheNextMoveWithoutTheButton)
{
    TKvInformativo* info = Adicionar();
    const int codigo = info->Codigo();
    // Two ways for a drag to end: with the release, or without one, as when the button was let go
    // where the window couldn't see it. The second pass starts from where the first left the
    // marker.
    for (bool soltar : {true, false}) {
        const QPointF antes = info->Bounds().topLeft();
        Mouse(info, QEvent::MouseButtonPress, {4, 4}, Qt::RightButton, Qt::RightButton);
        EXPECT_EQ(painel->Mover(), info);
        EXPECT_TRUE(!info->Popup() || !info->Popup()->Aberto());
        // Moves reach the marker while the button is held (it took the press).
        Mouse(info, QEvent::MouseMove, {24, 14}, Qt::NoButton, Qt::RightButton);
        // The press was at (4, 4), so a move to (24, 14) shifts the marker by (20, 10).
        EXPECT_EQ(info->Bounds().topLeft(), antes + QPointF(20, 10));
        // The same drag goes on with an event of the picture. Taking off the (4, 4) where the
        // marker was gripped, its corner is 50 to the right of where it began.
        Mouse(img, QEvent::MouseMove, antes + QPointF(54, 4), Qt::NoButton, Qt::RightButton);
        EXPECT_EQ(info->Bounds().topLeft(), antes + QPointF(50, 0));
        // 50 pixels on screen are 100 at standard scale, and the height is back where it began.
        const QString esperado = u"%1|%2"_s.arg(antes.x() * 2 + 100).arg(antes.y() * 2);
        EXPECT_NE(Linha(u"POSX_IF, POSY_IF"_s, codigo), esperado);  // nothing stored yet
        if (soltar)
            Mouse(info, QEvent::MouseButtonRelease, {4, 4}, Qt::RightButton, Qt::NoButton);
        else
            Mouse(img, QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(Linha(u"POSX_IF, POSY_IF"_s, codigo), esperado) << soltar;
        EXPECT_EQ(painel->Mover(), nullptr);
    }
    // Both drags updated the same row and added none.
    EXPECT_EQ(Contar(), 1);
}

TEST_F(Informativos, RemovingAsksAndDeletesExactlyOneRow)
{
    // The markers are placed 31.5 apart, one and a half times 21, so the third is two steps beyond
    // 579, at 642.
    for (int i = 0; i < 3; ++i)
        Adicionar();
    // A copy of the list in its order before the removal. The panel's own list changes, so the
    // expected remainder is built from this one.
    const auto lista = painel->Informativos();
    Lista()->setCurrentRow(1);
    // Gives the answer to the next question in advance: no here, so the question is shown but the
    // rows stay.
    Mensagens::ResponderProxima(false);
    QTest::mouseClick(painel->findChild<TKvButton*>(u"btRemoverInfo"_s), Qt::LeftButton);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"Deseja excluir a informação \"Informativo2\" ?"_s);
    EXPECT_EQ(Contar(), 3);

    Mensagens::ResponderProxima(true);
    QTest::mouseClick(painel->findChild<TKvButton*>(u"btRemoverInfo"_s), Qt::LeftButton);
    EXPECT_EQ(Contar(), 2);
    EXPECT_EQ(Linha(u"TITULO_IF"_s, lista[1]->Codigo()), u"<sem linha>"_s);
    // The callouts on either side of the removed one keep their titles and places, without being
    // renumbered.
    EXPECT_EQ(Linha(u"TITULO_IF, POSX_IF"_s, lista[0]->Codigo()), u"Informativo1|579"_s);
    // Each new callout took the next free place from the middle (a marker and a half apart).
    EXPECT_EQ(Linha(u"TITULO_IF, POSX_IF"_s, lista[2]->Codigo()), u"Informativo3|642"_s);
    EXPECT_EQ(painel->Informativos(), (QList<TKvInformativo*>{lista[0], lista[2]}));
}

TEST_F(Informativos, TheDialogEditsTheCalloutAndStoresItOnlyWithAValidTitle)
{
    // The font size 15 is on purpose one that the dialog doesn't offer, to see what happens to
    // such a value.
    Executar(
        "INSERT INTO DETALHE_INFORMATIVO (COD_IF, DETALHE_IF, POSX_IF, POSY_IF, TAMANHO_IF, TITULO_IF, "
        "FONT_SIZE_IF, CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, TEXTO_IF) VALUES (5, 10, 300, 300, 30, 'Sola', 15, "
        "200, 40, 'Sola de borracha')");
    painel->MostrarInformativos(10);
    TKvInformativo* info = painel->Informativos().value(0);
    ASSERT_NE(info, nullptr);
    // The double click handler takes no argument and works on the current row, so the row is
    // chosen first.
    Lista()->setCurrentRow(0);
    painel->listInformacoesDblClick();
    // The dialog doesn't block: the call has returned and the test goes on with it open.
    TfrmConfigurarInformativo* dlg = Configuracao();
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg));
    EXPECT_EQ(dlg->windowTitle(), u"Configurar Informativo"_s);
    EXPECT_EQ(dlg->size(), QSize(833, 514));
    EXPECT_TRUE(info->Popup()->Aberto());

    auto* titulo = dlg->findChild<QLineEdit*>(u"edtTitulo"_s);
    auto* tamanho = dlg->findChild<QSlider*>(u"trackSize"_s);
    auto* fonte = dlg->findChild<QComboBox*>(u"cbFontSize"_s);
    auto* memo = dlg->findChild<QPlainTextEdit*>(u"memTexto"_s);
    auto* caixa = dlg->findChild<QWidget*>(u"rectInformacao"_s);
    auto* garra = dlg->findChild<QWidget*>(u"imgResize"_s);
    ASSERT_TRUE(titulo && tamanho && fonte && memo && caixa && garra);
    EXPECT_EQ(titulo->text(), u"Sola"_s);
    EXPECT_EQ(titulo->maxLength(), 80);
    EXPECT_EQ(tamanho->minimum(), 21);
    EXPECT_EQ(tamanho->maximum(), 98);
    EXPECT_EQ(tamanho->value(), 30);
    EXPECT_EQ(fonte->count(), 11);
    // With no match the box shows nothing, and the stored 15 must survive a save that doesn't
    // touch it.
    EXPECT_EQ(fonte->currentIndex(), -1);  // 15 is not offered
    EXPECT_EQ(memo->toPlainText(), u"Sola de borracha"_s);
    // The dialog works at standard scale, so the box has its stored 200x40 and not half of it.
    EXPECT_EQ(caixa->size(), QSize(200, 40));
    EXPECT_EQ(dlg->findChild<QComboBox*>(u"cbAlinhamento"_s)->itemText(3), u"Inferior direito"_s);

    // A click in the dialog leaves the callout's box open.
    QTest::mouseClick(titulo, Qt::LeftButton);
    EXPECT_TRUE(info->Popup()->Aberto());

    // The grip resizes the box at standard scale, within the work area.
    Mouse(garra, QEvent::MouseButtonPress, {9, 9}, Qt::LeftButton, Qt::LeftButton);
    // From (9, 9) to (109, 29) is 100 across and 20 down, which turns 200x40 into 300x60.
    Mouse(garra, QEvent::MouseMove, {109, 29}, Qt::NoButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseButtonRelease, {109, 29}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(caixa->size(), QSize(300, 60));
    Mouse(garra, QEvent::MouseButtonPress, {9, 9}, Qt::LeftButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseMove, {5000, 5000}, Qt::NoButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseButtonRelease, {5000, 5000}, Qt::LeftButton, Qt::NoButton);
    // Dragged far outside, the grip stops inside the work area's lower right corner, so it can
    // still be reached and dragged back.
    EXPECT_EQ(garra->x(), 817 - 23);
    EXPECT_EQ(garra->y(), 233 - 23);
    Mouse(garra, QEvent::MouseButtonPress, {9, 9}, Qt::LeftButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseMove, {-5000 + 109 - 9, -5000}, Qt::NoButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(caixa->size(), QSize(18, 18));  // never smaller than the grip
    Mouse(garra, QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton, Qt::LeftButton);
    // The movement counts from where the grip was pressed, here (0, 0). Going 282 and 42 from
    // 18x18 gives 300x60 again, the size the save below is expected to store.
    Mouse(garra, QEvent::MouseMove, {300 - 18, 60 - 18}, Qt::NoButton, Qt::LeftButton);
    Mouse(garra, QEvent::MouseButtonRelease, {0, 0}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(caixa->size(), QSize(300, 60));

    // A short title is refused and nothing is stored.
    titulo->setText(u"Sol"_s);
    QTest::mouseClick(dlg->findChild<TKvButton*>(u"btSalvar"_s), Qt::LeftButton);
    EXPECT_EQ(Mensagens::UltimaMensagem(), u"O título deve ter no mínimo 4 caracteres."_s);
    // The dialog stays open after the refusal, so the person can correct the title without losing
    // the other changes.
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(Linha(u"TITULO_IF"_s, 5), u"Sola"_s);

    auto* corMarcador = dlg->findChild<TKvColorComboBox*>(u"cbMarcadorCor"_s);
    corMarcador->setCurrentIndex(corMarcador->IndiceDaCor(0xFFFF0000));
    // A half-transparent colour given directly instead of by list index. It is stored with its
    // alpha, as 2148540464.
    dlg->findChild<TKvColorComboBox*>(u"cbCorCaixa"_s)->setColor(0x80102030);
    dlg->findChild<QComboBox*>(u"cbAlinhamento"_s)->setCurrentIndex(3);
    tamanho->setValue(41);
    memo->setPlainText(u"Borracha natural"_s);
    titulo->setText(u"Solado"_s);
    QTest::mouseClick(dlg->findChild<TKvButton*>(u"btSalvar"_s), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    // One save writes everything that was changed. Font size 15 and position 300 were not touched
    // and must come back as they were.
    EXPECT_EQ(Linha(u"TITULO_IF, COR_IF, COR_CAIXA_IF, ALINHAMENTO_IF, TAMANHO_IF, FONT_SIZE_IF, "
                    "CAIXA_LARGURA_IF, CAIXA_ALTURA_IF, POSX_IF"_s,
                    5),
              u"Solado|4294901760|2148540464|3|41|15|300|60|300"_s);
    EXPECT_EQ(Lista()->item(0)->text(), u"Solado"_s);
    // The marker on the picture follows the save at once: size 41 is drawn as 20.5.
    EXPECT_DOUBLE_EQ(info->Bounds().width(), 20.5);
    // The closed dialog is deleted through a posted event. Delivering it here makes sure that the
    // search below finds nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Configuracao(), nullptr);
    EXPECT_EQ(painel->Mover(), nullptr);
}

TEST_F(Informativos, CancellingTheDialogKeepsTheCallout)
{
    TKvInformativo* info = Adicionar();
    // Opens the dialog by way of the marker instead of the list.
    painel->InformativoDblClick(info);
    TfrmConfigurarInformativo* dlg = Configuracao();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->findChild<QComboBox*>(u"cbFontSize"_s)->currentText(), u"16"_s);
    dlg->findChild<QLineEdit*>(u"edtTitulo"_s)->setText(u"Outro título"_s);
    dlg->findChild<QSlider*>(u"trackSize"_s)->setValue(90);
    QTest::mouseClick(dlg->findChild<TKvButton*>(u"btCancelar"_s), Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    // Neither the callout in memory nor its row takes over what was typed: the edits stay in the
    // dialog until it saves.
    EXPECT_EQ(info->Titulo(), u"Informativo1"_s);
    EXPECT_DOUBLE_EQ(info->Size(), 21);
    EXPECT_EQ(Linha(u"TITULO_IF, TAMANHO_IF"_s, info->Codigo()), u"Informativo1|21"_s);
}
