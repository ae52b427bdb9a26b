/*
 * Drives the icon buttons with synthetic events and checks their geometry, colours, painted pixels
 * and click delivery, without showing a window. Events go through QApplication::sendEvent, which
 * returns once the widget has handled them, so an expectation can follow at once. In the colour
 * checks enter, press, release and leave have to come in that order, because each expected colour
 * depends on the state the previous event left.
 */
#include "Auxiliares.h"
#include "uButtonGallery.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uResources.h"
#include "uTabButton.h"

#include <QAction>
#include <QEnterEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// An invalid QColor stands for "paints no background". The palette holds a Window colour even when
// autoFillBackground is off, so reading the palette alone would report a colour that is not on
// screen.
QColor FundoDaArea(TKvButton& b)
{
    QWidget* area = b.AreaPart();
    return area->autoFillBackground() ? area->palette().color(QPalette::Window) : QColor();
}

// Hover is simulated by handing the event straight to the widget; the real pointer does not move
// and the widget need not be visible.
void Entrar(QWidget* w)
{
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &e);
}

void Sair(QWidget* w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// With a button 80 wide, a caption of 40 and an icon of 16, the caption's box gets 48, which
// leaves 32 to its right for the icon and the margin.
TEST(TKvButton, CentreLayoutArithmetic) { EXPECT_DOUBLE_EQ(TKvButton::CenterTextWidth(80, 40, 16), 48); }

TEST(TKvButton, CentreLayoutPlacesCaptionAndIconAsAPair)
{
    TKvButton b;
    b.resize(80, 26);
    b.setText(QStringLiteral("Adicionar"));
    b.setImage(QStringLiteral("adicionar_pequeno"));
    b.setImageSize(16);
    b.setImageAlign(TKvImageAlign::Center);
    EXPECT_EQ(b.ImagePart()->geometry(), QRect(60, 0, 16, 26));  // 4 from the right edge
    // The caption is measured with the label's own font, so the expected width follows whatever
    // font the machine provides.
    const double tw = b.TextPart()->fontMetrics().horizontalAdvance(b.Text());
    const int larguraTexto = qRound(TKvButton::CenterTextWidth(80, tw, 16));
    EXPECT_EQ(b.TextPart()->width(), larguraTexto);
    // QRect::right() is left + width - 1, hence the + 1 to get the edge where the icon begins.
    EXPECT_EQ(b.TextPart()->geometry().right() + 1, 60);  // the caption ends where the icon starts
    EXPECT_EQ(b.TextAligment(), TKvTextAlign::Leading);
}

TEST(TKvButton, ImageAlignDocksTheIcon)
{
    TKvButton b;
    b.resize(100, 40);
    b.setImage(QStringLiteral("ok"));
    b.setImageSize(24);
    struct Caso {
        TKvImageAlign a;
        QRect imagem;
    };
    // A docked icon keeps its 24 pixels in one direction and fills the other: Right starts at 100
    // - 24 = 76 and Bottom at 40 - 24 = 16. The caption must stay clear of it in each case.
    for (const Caso& c :
         {Caso{TKvImageAlign::Left, QRect(0, 0, 24, 40)}, Caso{TKvImageAlign::Right, QRect(76, 0, 24, 40)},
          Caso{TKvImageAlign::Top, QRect(0, 0, 100, 24)},
          Caso{TKvImageAlign::Bottom, QRect(0, 16, 100, 24)}}) {
        b.setImageAlign(c.a);
        EXPECT_EQ(b.ImagePart()->geometry(), c.imagem) << int(c.a);
        EXPECT_FALSE(b.ImagePart()->geometry().intersects(b.TextPart()->geometry())) << int(c.a);
    }
}

TEST(TKvButton, HoverPressAndReleaseColours)
{
    TKvButton b;
    b.resize(80, 26);
    QSignalSpy clique(&b, &TKvButton::OnClick);
    EXPECT_FALSE(FundoDaArea(b).isValid());  // transparent until hovered
    Entrar(&b);
    EXPECT_EQ(FundoDaArea(b).rgba(), 0xFFB1C4DBu);
    Mouse(&b, QEvent::MouseButtonPress, QPointF(10, 10));
    EXPECT_EQ(FundoDaArea(b).rgba(), 0xFF94B2CDu);
    Mouse(&b, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::NoButton);
    EXPECT_EQ(FundoDaArea(b).rgba(), 0xFFB1C4DBu);  // hover colour after release, not pressed
    // The click is counted once for the whole press and release pair.
    EXPECT_EQ(clique.count(), 1);
    Sair(&b);
    EXPECT_FALSE(FundoDaArea(b).isValid());
}

TEST(TKvButton, IconsByNameIgnoringCaseAndEmptyNameLeavesNoIcon)
{
    TKvButton b;
    b.setImage(QStringLiteral("CANCELAR"));
    EXPECT_EQ(b.ImagePart()->Bitmap().size(), QSize(24, 24));
    b.setImage(QString());
    EXPECT_TRUE(b.ImagePart()->Bitmap().isNull());
    EXPECT_THROW(b.setImage(QStringLiteral("nao_existe")), EResourceNotFound);
    // the button keeps its values when the style is applied again
    b.setText(QStringLiteral("Salvar"));
    // The icon was emptied above, so one that exists has to be loaded first; otherwise there would
    // be nothing for the style change to keep.
    b.setImage(QStringLiteral("salvar"));
    b.setStyleLookup(QString());
    EXPECT_EQ(b.TextPart()->text(), QStringLiteral("Salvar"));
    EXPECT_FALSE(b.ImagePart()->Bitmap().isNull());
}

TEST(TTabButton, NewAndSelectedLook)
{
    QWidget dono;
    // The layout has to be on the owner before the buttons are made, since New is expected to add
    // them to it: the count of 2 below comes from the two calls.
    auto* box = new QVBoxLayout(&dono);
    QObject pagina;
    TTabButton* fotos = TTabButton::New(&dono, &pagina, QStringLiteral("Fotos"), QStringLiteral("fotos"));
    TTabButton* caixas = TTabButton::New(&dono, nullptr, QStringLiteral("Caixas"), QStringLiteral("CAIXAS"));
    EXPECT_EQ(fotos->parentWidget(), &dono);
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(fotos->Reference(), &pagina);
    EXPECT_EQ(fotos->Text(), QStringLiteral("Fotos"));
    EXPECT_EQ(fotos->height(), 80);
    EXPECT_FALSE(fotos->Bitmap().isNull());
    fotos->resize(82, 80);
    fotos->setSelected(true);
    EXPECT_TRUE(fotos->Label()->font().bold());
    EXPECT_FALSE(caixas->Selected());  // the owner clears the others
    EXPECT_FALSE(caixas->Label()->font().bold());
    // grab() paints the widget into a pixmap even though it is hidden. The last column is taken
    // from the image's own width, so the check does not depend on the picture being 82 wide.
    const QImage sel = fotos->grab().toImage();
    EXPECT_EQ(sel.pixel(40, 0), 0xFF8D8E92u);                // top border
    EXPECT_EQ(sel.pixel(sel.width() - 1, 40), 0xFFFFFFFFu);  // no right border
    fotos->setSelected(false);
    const QImage nao = fotos->grab().toImage();
    EXPECT_EQ(nao.pixel(40, 0), 0xFFF8F8FFu);
    EXPECT_EQ(nao.pixel(nao.width() - 1, 40), 0xFF8D8E92u);
    EXPECT_THROW(TTabButton::New(&dono, nullptr, QStringLiteral("X"), QStringLiteral("nao_existe")),
                 EResourceNotFound);
}

// The action is disabled, yet its triggered signal must still fire once per click. The second
// button uses the callback form of New, whose argument is the button that was clicked.
TEST(TButtonGallery, DisabledActionStillRunsWithTheButtonAsSender)
{
    QWidget dono;
    QAction acao;
    acao.setEnabled(false);
    int vezes = 0;
    QObject::connect(&acao, &QAction::triggered, [&] { ++vezes; });
    TButtonGallery* b = TButtonGallery::New(&dono, QStringLiteral("Pesquisar"), &acao);
    EXPECT_EQ(b->height(), 36);
    EXPECT_FALSE(b->ImagePart()->Bitmap().isNull());
    Clicar(b);
    EXPECT_EQ(vezes, 1);

    QObject* remetente = nullptr;
    TButtonGallery* c =
        TButtonGallery::New(&dono, QStringLiteral("excluir"), [&](QObject* s) { remetente = s; });
    Entrar(c);
    EXPECT_EQ(c->FillColor().rgba(), 0xFFB1C4DBu);
    Mouse(c, QEvent::MouseButtonPress, QPointF(5, 5));
    EXPECT_EQ(c->FillColor().rgba(), 0xFF94B2CDu);
    Mouse(c, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::NoButton);
    EXPECT_EQ(c->FillColor().rgba(), 0xFFB1C4DBu);
    EXPECT_EQ(remetente, c);
}
}  // namespace
