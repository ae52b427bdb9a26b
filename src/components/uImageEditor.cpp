/*
 * Lets a person crop a picture until it measures FTamanho, the only size OK accepts. The selection
 * is held twice: FSelectionRect in picture pixels, which stays valid when the zoom changes, and
 * FSel in display units of imgEditor, from which the widgets are placed and the crop is computed.
 * PlaceSelection converts the first into the second and TrackSelection converts back, so a change
 * to either must go through them. Mouse input on the picture, the selection, its grips and the
 * crop button arrives in eventFilter.
 */
#include "uImageEditor.h"

#include "uKvButton.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uRecorte.h"
#include "uResources.h"
#include "uServicos.h"

#include <QAction>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace {
const QString FiltroAbrir =
    QStringLiteral("Arquivos de imagem (*.jpg,*.png,*.bmp,*.jpeg)|*.jpg;*.png;*.bmp;*.jpeg");
const QString FiltroSalvar = QStringLiteral("Arquivos JPG (*.jpg)|*.jpg");

// The translucent selection rectangle.
class TSelecao : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(0x806495ED));
        p.setPen(QPen(QColor::fromRgba(0xFF6495ED), 2));
        // The 2-unit pen is centred on the line, so the inset of 1 keeps its outer half inside the
        // widget.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// One of the eight round grips on the selection's edges.
class TGrip : public QWidget {
public:
    TGrip(QWidget* parent, int tag) : QWidget(parent), FTag(tag) { resize(12, 12); }
    int Tag() const { return FTag; }
    void setHover(bool v)
    {
        FHover = v;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(QColor::fromRgba(FHover ? 0xFFB8CEF7 : 0xFF6495ED));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    int FTag;
    bool FHover = false;
};

// Must equal the size given to resize() in TGrip's constructor: SetSelection places the grips by
// this value.
constexpr int Grip = 12;
}  // namespace

template <class F> void TfrmImageEditor::Proteger(F&& acao)
{
    // Nothing may leave an event handler as an exception: show it and stay where we were.
    try {
        acao();
    } catch (const std::exception& e) {
        Mensagens::Erro(QString::fromUtf8(e.what()), this);
    }
}

TfrmImageEditor::TfrmImageEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImageEditor"));
    setWindowTitle(QStringLiteral("Ajustar imagem"));
    resize(1051, 741);
    setWindowState(Qt::WindowMaximized);
    // An empty rectangle off the picture, until Ajustar computes a real one.
    FSelectionRect = QRectF(QPointF(-1, -1), QPointF(-1, -1));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    Rectangle2 = new QFrame(this);
    Rectangle2->setObjectName(QStringLiteral("Rectangle2"));
    Rectangle2->setFixedHeight(44);
    Rectangle2->setStyleSheet(
        QStringLiteral("#Rectangle2 { background: #FFFFF0; border-bottom: 2px solid #C9C9B8; }"));
    auto* barra = new QHBoxLayout(Rectangle2);
    barra->setContentsMargins(6, 4, 6, 6);
    barra->setSpacing(4);
    // Builds one action and the button that triggers it. The click goes through QAction::trigger,
    // so a disabled action does nothing, and the method runs inside Proteger. The connection
    // captures metodo by value because this lambda's parameters are gone by the time the action
    // fires.
    auto botao = [&](TKvButton*& b, QAction*& ac, const char* nome, const char* acao, const QString& texto,
                     const QString& icone, void (TfrmImageEditor::*metodo)()) {
        ac = new QAction(texto, this);
        ac->setObjectName(QString::fromLatin1(acao));
        connect(ac, &QAction::triggered, this, [this, metodo] { Proteger([&] { (this->*metodo)(); }); });
        b = new TKvButton(Rectangle2);
        b->setObjectName(QString::fromLatin1(nome));
        b->setImageAlign(TKvImageAlign::Left);
        b->setImageSize(24);
        b->setImage(icone);
        b->setText(QStringLiteral(" ") + texto);
        // Text width plus 24 for the icon and 22 to spare: a text 50 wide gives a button of 96.
        // The text has to be set before this line, since it is what gets measured.
        b->setFixedSize(b->TextPart()->fontMetrics().horizontalAdvance(b->Text()) + 24 + 22, 34);
        connect(b, &TKvButton::OnClick, ac, &QAction::trigger);
    };
    botao(btAbrir, acAbrir, "btAbrir", "acAbrir", QStringLiteral("Abrir"), QStringLiteral("editor_abrir"),
          &TfrmImageEditor::Abrir);
    botao(btExportar, acExportar, "btExportar", "acExportar", QStringLiteral("Exportar"),
          QStringLiteral("editor_exportar"), &TfrmImageEditor::Exportar);
    botao(btRecarregar, acRecarregar, "btRecarregar", "acRecarregar", QStringLiteral("Recarregar"),
          QStringLiteral("editor_recarregar"), &TfrmImageEditor::Recarregar);
    botao(btAjustar, acAjustar, "btAjustar", "acAjustar", QStringLiteral("Ajustar"),
          QStringLiteral("editor_ajustar"), &TfrmImageEditor::Ajustar);
    botao(btOK, acOK, "btOK", "acOK", QStringLiteral("OK"), QStringLiteral("ok"), &TfrmImageEditor::OK);
    barra->addWidget(btAbrir);
    barra->addWidget(btExportar);
    barra->addWidget(btRecarregar);
    barra->addStretch(1);
    barra->addWidget(btAjustar);
    barra->addWidget(btOK);
    raiz->addWidget(Rectangle2);

    layPrincipal = new QWidget(this);
    layPrincipal->setObjectName(QStringLiteral("layPrincipal"));
    layPrincipal->setAutoFillBackground(true);
    QPalette pal = layPrincipal->palette();
    pal.setColor(QPalette::Window, QColor::fromRgba(0xFFBDBDBD));
    layPrincipal->setPalette(pal);
    layPrincipal->installEventFilter(this);
    auto* lp = new QVBoxLayout(layPrincipal);
    lp->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(layPrincipal);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // AtualizarCanvas sizes the canvas itself; with true the scroll area would resize it to the
    // viewport.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setPalette(pal);
    ScrollBox1->viewport()->setPalette(pal);
    // Made without a parent because setWidget below takes ownership of it.
    FCanvas = new QWidget;
    FCanvas->setPalette(pal);
    FCanvas->setAutoFillBackground(true);
    ScrollBox1->setWidget(FCanvas);
    lp->addWidget(ScrollBox1);
    raiz->addWidget(layPrincipal, 1);

    imgEditor = new TKvImage(FCanvas);
    imgEditor->setObjectName(QStringLiteral("imgEditor"));
    imgEditor->setAlignment(TKvImageAlignment::iaCenter);
    imgEditor->setMouseTracking(true);
    imgEditor->installEventFilter(this);
    connect(imgEditor, &TKvImage::OnChange, this, [this] { AtualizarStatus(); });

    // A child of the picture, so its coordinates count from the picture's top left corner and it
    // moves along when the picture is centred or scrolled.
    SelectionArea = new TSelecao(imgEditor);
    SelectionArea->setObjectName(QStringLiteral("SelectionArea"));
    SelectionArea->setCursor(Qt::SizeAllCursor);
    SelectionArea->installEventFilter(this);
    SelectionArea->hide();
    const char* nomes[8] = {"gripTopL",    "gripTopC",    "gripTopR",    "gripRightC",
                            "gripBottomR", "gripBottomC", "gripBottomL", "gripLeftC"};
    const Qt::CursorShape cursores[8] = {Qt::SizeFDiagCursor, Qt::SizeVerCursor,   Qt::SizeBDiagCursor,
                                         Qt::SizeHorCursor,   Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                         Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    // The index becomes the grip's Tag and later FResize. It runs clockwise from the top left
    // corner, and the names, the cursors, the positions in SetSelection and the cases in
    // TrackSelection all depend on that same order.
    for (int i = 0; i < 8; ++i) {
        grips[i] = new TGrip(SelectionArea, i);
        grips[i]->setObjectName(QString::fromLatin1(nomes[i]));
        grips[i]->setCursor(cursores[i]);
        grips[i]->installEventFilter(this);
    }
    btAjustarImagem = new TKvImage(SelectionArea);
    btAjustarImagem->setObjectName(QStringLiteral("btAjustarImagem"));
    btAjustarImagem->setCursor(Qt::PointingHandCursor);
    btAjustarImagem->setToolTip(QStringLiteral("Recortar a seleção"));
    btAjustarImagem->setBitmap(LoadBitmapFromResource(QStringLiteral("editor_cortar")));
    // Without this attribute Qt would not draw a style sheet background for a custom QWidget
    // subclass.
    btAjustarImagem->setAttribute(Qt::WA_StyledBackground);
    btAjustarImagem->setStyleSheet(
        QStringLiteral("background: rgba(255, 255, 255, 220); border-radius: 4px;"));
    btAjustarImagem->installEventFilter(this);

    StatusBar1 = new QFrame(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(26);
    StatusBar1->setStyleSheet(
        QStringLiteral("#StatusBar1 { background: #F3F3F3; border-top: 1px solid #D0D0D0; }"));
    auto* sb = new QHBoxLayout(StatusBar1);
    sb->setContentsMargins(10, 2, 10, 2);
    sb->setSpacing(6);
    lblZoom = new QLabel(QStringLiteral("Zoom: 100%"), StatusBar1);
    lblZoom->setObjectName(QStringLiteral("lblZoom"));
    lblZoom->setMinimumWidth(150);
    lblResolucao = new QLabel(QStringLiteral("Tamanho: 1200x900"), StatusBar1);
    lblResolucao->setObjectName(QStringLiteral("lblResolucao"));
    imgResolucaoOK = new TKvImage(StatusBar1);
    imgResolucaoOK->setObjectName(QStringLiteral("imgResolucaoOK"));
    imgResolucaoOK->setFixedSize(16, 16);
    imgResolucaoOK->setBitmap(LoadBitmapFromResource(QStringLiteral("check")));
    imgResolucaoOK->setToolTip(QStringLiteral("A imagem tem o tamanho exigido"));
    sb->addWidget(lblZoom);
    sb->addWidget(lblResolucao);
    sb->addWidget(imgResolucaoOK);
    sb->addStretch(1);
    lblFila = new QLabel(StatusBar1);
    lblFila->setObjectName(QStringLiteral("lblFila"));
    lblFila->setStyleSheet(QStringLiteral("font-weight: bold; color: #2B4C6F;"));
    lblFila->hide();
    sb->addWidget(lblFila);
    raiz->addWidget(StatusBar1);

    imgEditor->resize(0, 0);
    // Replaces the placeholder size text given to lblResolucao and sets the check mark for the
    // empty picture.
    AtualizarStatus();
}

void TfrmImageEditor::setFila(const QString& texto)
{
    lblFila->setText(texto);
    lblFila->setVisible(!texto.isEmpty());
}

const QImage& TfrmImageEditor::Picture() const { return imgEditor->Bitmap(); }

// Asks for the selection's own hidden flag. isVisible() would also be false while the dialog is
// not yet on screen, and Ajustar would then toggle from the wrong state.
bool TfrmImageEditor::SelectionVisible() const { return !SelectionArea->isHidden(); }

void TfrmImageEditor::LoadBitmap(const QImage& Bitmap)
{
    if (Bitmap.isNull()) {
        TrocarImagem(QImage());
        return;
    }
    // Without an alpha channel there is nothing to blend, so a change of format is enough.
    if (!Bitmap.hasAlphaChannel()) {
        TrocarImagem(Imagens::Em32Bits(Bitmap).convertToFormat(QImage::Format_RGB32));
        return;
    }
    // Transparent parts are flattened onto white: a black pixel with alpha 128 comes out as a mid
    // grey of about 127. Both paths hand over an image in Format_RGB32.
    QImage branco(Bitmap.size(), QImage::Format_RGB32);
    branco.fill(0xFFFFFFFF);
    {
        // The inner block ends the painter before the image it paints on is moved away.
        QPainter p(&branco);
        p.drawImage(0, 0, Bitmap);
    }
    TrocarImagem(std::move(branco));
}

void TfrmImageEditor::TrocarImagem(QImage&& nova) { imgEditor->setBitmap(std::move(nova)); }

void TfrmImageEditor::AtualizarStatus()
{
    const QImage& b = imgEditor->Bitmap();
    lblResolucao->setText(QStringLiteral("Tamanho: %1x%2").arg(b.width()).arg(b.height()));
    // Shown only on an exact match of width and height, the same test OK makes.
    imgResolucaoOK->setVisible(b.size() == FTamanho);
}

void TfrmImageEditor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Stays true however the dialog is closed, unless OK clears it.
    FCancel = true;
    Proteger([this] { Ajustar(); });
}

// ---- zoom ---------------------------------------------------------------------------------------

void TfrmImageEditor::FitZoom(bool LimitTo100)
{
    const QImage& b = imgEditor->Bitmap();
    // Without a picture there is no height to divide by.
    if (b.height() <= 0 || b.width() <= 0) {
        ApplyZoom(100);
        return;
    }
    // Only the height is fitted; a wide picture may still need sideways scrolling. The 20 leaves a
    // margin of 10 above and below once centred. In an area 720 high, a picture 1400 high gets 700
    // / 1400 = 50 %, and one 500 high would get 140 %, cut to 100 when LimitTo100 is set.
    float zoom = float(layPrincipal->height() - 20) / float(b.height()) * 100.0f;
    if (LimitTo100 && zoom > 100)
        zoom = 100;
    // An area 20 high or less gives zero or a negative value, and TrackSelection divides by the
    // zoom.
    if (zoom <= 0)
        zoom = 1;
    ApplyZoom(zoom);
}

void TfrmImageEditor::ApplyZoom(float z)
{
    FZoom = z;
    const QImage& b = imgEditor->Bitmap();
    // z is a percentage, and the fraction is cut off: 77.78 % of 1200 is 933.36, so the widget is
    // 933 wide. Cortar therefore works out its scale from the actual widget size and not from
    // FZoom.
    const int w = int(z * b.width() / 100.0f), h = int(z * b.height() / 100.0f);
    imgEditor->resize(w, h);
    QPoint pos = imgEditor->pos();
    // Centred only along an axis where the picture fits: 600 wide in an area of 1000 starts at
    // 200. Otherwise the old offset is kept.
    if (layPrincipal->width() >= w)
        pos.setX((layPrincipal->width() - w) / 2);
    if (layPrincipal->height() >= h)
        pos.setY((layPrincipal->height() - h) / 2);
    imgEditor->move(pos);
    AtualizarCanvas();
    // Brazilian format gives a decimal comma, as in "Zoom (77,78 %)".
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    lblZoom->setText(QStringLiteral("Zoom (%1 %)").arg(brasil.toString(double(z), 'f', 2)));
    // Placed again from picture pixels, so the selection stays on the same part of the picture at
    // the new zoom.
    if (SelectionVisible())
        PlaceSelection();
}

void TfrmImageEditor::AtualizarCanvas()
{
    const QSize area = layPrincipal->size();
    const QRect g = imgEditor->geometry();
    // Never smaller than the area, so the background fills it, and large enough to reach the
    // picture's far edges. QRect::right() is left + width - 1, hence the + 1: a picture 1500 wide
    // at 0 has right() 1499 and needs 1500.
    FCanvas->resize(qMax(area.width(), g.right() + 1), qMax(area.height(), g.bottom() + 1));
}

// ---- selection ----------------------------------------------------------------------------------

void TfrmImageEditor::PlaceSelection()
{
    // At 50 % a selection of 800x600 at (200, 100) in the picture is shown as 400x300 at (100,
    // 50).
    const float k = FZoom / 100.0f;
    SetSelection(QRectF(FSelectionRect.left() * k, FSelectionRect.top() * k, FSelectionRect.width() * k,
                        FSelectionRect.height() * k));
}

void TfrmImageEditor::SetSelection(const QRectF& g)
{
    // Keeps the exact rectangle, fractions and negative sizes included, while the widget gets a
    // rounded one of at least 1x1. Drags add to FSel, so rounding does not build up over many
    // small moves.
    FSel = g;
    const QRect r(qRound(g.left()), qRound(g.top()), qMax(1, qRound(g.width())), qMax(1, qRound(g.height())));
    SelectionArea->setGeometry(r);
    const int W = r.width(), H = r.height();
    // With W = 112 the grips start at 0, 50 and 100 across, so they lie inside the selection;
    // being its children, they would be clipped outside it.
    const int mx = (W - Grip) / 2, my = (H - Grip) / 2, dx = W - Grip, dy = H - Grip;
    const QPoint pos[8] = {{0, 0}, {mx, 0}, {dx, 0}, {dx, my}, {dx, dy}, {mx, dy}, {0, dy}, {0, my}};
    for (int i = 0; i < 8; ++i)
        grips[i]->move(pos[i]);
    // Sits left of the right-hand grips: with W = 200 it spans 158 to 186 and the grips start at
    // 188. A narrow selection holds it at 0.
    btAjustarImagem->setGeometry(qMax(0, W - Grip - 30), Grip / 2 + 2, 28, 28);
}

void TfrmImageEditor::TrackSelection(QPointF global)
{
    // Applies a grip drag, if one is running (FSize set), and in either case refreshes
    // FSelectionRect from the result. Without a drag it leaves the widgets alone.
    QRectF s = FSel;
    if (FSize) {
        // The distance since the last event, as FInfoPos is moved on below. Global coordinates are
        // needed because the grip itself moves under the pointer, which shifts its local ones.
        const double dx = global.x() - FInfoPos.x(), dy = global.y() - FInfoPos.y();
        // Taken before anything moves, so that grips on the left or top keep the opposite edge
        // fixed: with left 100 and width 200, a drag of 30 on grip 0 gives left 130 and width 170,
        // and the right edge stays at 300.
        const double right = s.left() + s.width(), bottom = s.top() + s.height();
        double x = s.left(), y = s.top(), w = s.width(), h = s.height();
        switch (FResize) {
        case 0:
            x += dx;
            y += dy;
            w = right - x;
            h = bottom - y;
            break;
        case 1:
            y += dy;
            h = bottom - y;
            break;
        case 2:
            w += dx;
            y += dy;
            h = bottom - y;
            break;
        case 3:
            w += dx;
            break;
        case 4:
            w += dx;
            h += dy;
            break;
        case 5:
            h += dy;
            break;
        case 6:
            x += dx;
            w = right - x;
            h += dy;
            break;
        case 7:
            x += dx;
            w = right - x;
            break;
        default:
            break;
        }
        s = QRectF(x, y, w, h);
        FInfoPos = global;
        SetSelection(s);
    }
    // The reverse of PlaceSelection. FitZoom and the wheel handler keep the zoom above zero for
    // this division.
    const float k = 100.0f / FZoom;
    FSelectionRect = QRectF(QPointF(s.left() * k, s.top() * k),
                            QPointF((s.left() + s.width()) * k, (s.top() + s.height()) * k));
}

bool TfrmImageEditor::eventFilter(QObject* o, QEvent* e)
{
    // A new window size refits the picture; false lets the widget handle the resize as well.
    if (o == layPrincipal && e->type() == QEvent::Resize) {
        FitZoom(true);
        return false;
    }
    const auto tipo = e->type();
    const bool mouse =
        tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseMove || tipo == QEvent::MouseButtonRelease;
    // Null for events other than these three, so the branches below check the type before using
    // it.
    auto* me = mouse ? static_cast<QMouseEvent*>(e) : nullptr;

    // Ends a move or a resize, whichever of these widgets gets the release, so it comes before the
    // separate branches. The crop button is left out because its release is a click. TGrip has no
    // Q_OBJECT, hence dynamic_cast.
    if (tipo == QEvent::MouseButtonRelease &&
        (o == SelectionArea || o == imgEditor || dynamic_cast<TGrip*>(o))) {
        if (FMover)
            SelectionArea->setCursor(Qt::SizeAllCursor);
        FMover = nullptr;
        FSize = nullptr;
        return true;
    }
    if (o == btAjustarImagem) {
        // Consumed, or the press could pass to the selection underneath and start a move.
        if (tipo == QEvent::MouseButtonPress)
            return true;
        if (tipo == QEvent::MouseButtonRelease) {
            if (me->button() == Qt::LeftButton && btAjustarImagem->rect().contains(me->position().toPoint()))
                Proteger([this] { Cortar(); });
            return true;
        }
        return false;
    }
    if (auto* g = dynamic_cast<TGrip*>(o)) {
        switch (tipo) {
        case QEvent::Enter:
            g->setHover(true);
            return false;
        case QEvent::Leave:
            g->setHover(false);
            return false;
        case QEvent::MouseButtonPress:
            if (me->button() == Qt::LeftButton) {
                // A set FSize marks a resize in progress and FResize says which edges follow the
                // pointer; FInfoPos holds the global starting point.
                FSize = SelectionArea;
                FResize = g->Tag();
                FInfoPos = me->globalPosition();
            }
            return true;
        case QEvent::MouseMove:
            TrackSelection(me->globalPosition());
            return true;
        default:
            return false;
        }
    }
    if (o == SelectionArea) {
        if (tipo == QEvent::MouseButtonPress && me->button() == Qt::LeftButton && !FSize) {
            FMover = SelectionArea;
            // Here FInfoPos is local to the selection: the spot where it was grabbed. A resize
            // stores a global position in the same field.
            FInfoPos = me->position();
            SelectionArea->setCursor(Qt::SizeAllCursor);
            return true;
        }
        if (tipo == QEvent::MouseMove) {
            if (FMover) {
                // The selection follows the pointer, so the local offset from the grabbed spot is
                // the distance still to go: grabbed at 40, pointer now at 55, left 100 gives 115,
                // after which the pointer is over 40 again.
                double x = me->position().x() - FInfoPos.x() + FSel.left();
                const double y = me->position().y() - FInfoPos.y() + FSel.top();
                if (x < 0)
                    x = 0;
                if (x > imgEditor->width())
                    x = imgEditor->width() - FSel.width();
                SetSelection(QRectF(x, y, FSel.width(), FSel.height()));
            }
            // Runs after SetSelection so that it converts the moved rectangle. FSize is null
            // during a move, so nothing is resized here.
            TrackSelection(me->globalPosition());
            return true;
        }
        return false;
    }
    if (o == imgEditor) {
        if (tipo == QEvent::MouseMove) {
            TrackSelection(me->globalPosition());
            return false;
        }
        if (tipo == QEvent::Wheel) {
            auto* we = static_cast<QWheelEvent*>(e);
            if (!(we->modifiers() & Qt::ControlModifier)) {
                we->ignore();
                return false;  // the scroll box scrolls
            }
            // A usual wheel notch reports 120, so it changes the zoom by 12 points, from 100 to
            // 112. Unlike FitZoom(true), this may go above 100.
            float z = FZoom + we->angleDelta().y() / 10.0f;
            if (z < 1)
                z = 1;  // never 0 or below: the zoom divides the selection
            ApplyZoom(z);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- content bounds and crop --------------------------------------------------------------------

QRectF TfrmImageEditor::FindContentBounds(const QImage& pic) { return Imagens::FindContentBounds(pic); }

QImage TfrmImageEditor::CropToCanvas(const QImage& pic, const QRectF& crop, QSize size)
{
    return Imagens::CropToCanvas(pic, crop, size);
}

void TfrmImageEditor::Cortar()
{
    const QImage& pic = imgEditor->Bitmap();
    if (pic.isNull())
        return;
    // The rectangle the picture really occupies inside the widget; the selection is measured from
    // its corner.
    const QRectF R = TKvImage::FitRectPaint(imgEditor->width(), imgEditor->height(), 0, pic.width(),
                                            pic.height(), imgEditor->Alignment());
    if (R.width() <= 0 || R.height() <= 0)
        return;
    // Picture pixels per display unit: 2000 pixels shown over 1000 units give 2, so a selection
    // starting 100 units in starts at pixel 200.
    const double sx = pic.width() / R.width(), sy = pic.height() / R.height();
    QRectF src(
        QPointF((FSel.left() - R.left()) * sx, (FSel.top() - R.top()) * sy),
        QPointF((FSel.left() + FSel.width() - R.left()) * sx, (FSel.top() + FSel.height() - R.top()) * sy));
    // Edges within one display unit of the picture's edges are the picture's edges: rounding of
    // the display size must not add a sliver of white.
    // A grip dragged past the opposite edge turns the selection over; a selection without area
    // or off the picture would only blank the picture, so it crops nothing.
    src = src.normalized();
    if (src.width() < 1 || src.height() < 1 || !src.intersects(QRectF(pic.rect())))
        return;
    // The tolerance is one display unit but at least one pixel: 2 pixels at a scale of 2, and 1
    // pixel when zoomed in, where sx falls below 1.
    src = Imagens::EncostarNasBordas(src, pic.size(), QSizeF(qMax(1.0, sx), qMax(1.0, sy)));
    // The crop is complete before TrocarImagem replaces the picture that pic refers to; do not
    // read pic after that.
    QImage resultado = CropToCanvas(pic, src, FTamanho);
    TrocarImagem(std::move(resultado));
    // The selection described the old picture. Hiding it first also keeps FitZoom from placing it
    // on the new one.
    SelectionArea->hide();
    FitZoom(true);
}

// ---- actions ------------------------------------------------------------------------------------

bool TfrmImageEditor::Carregar(const QString& arquivo)
{
    // Read into a local first, so a file that cannot be read leaves the current picture in place.
    // Only EImagemInvalida is reported here; other exceptions go on to the caller, which is
    // Proteger for the toolbar actions.
    QImage nova;
    try {
        nova = LerImagem(arquivo);
    } catch (const EImagemInvalida& e) {
        Mensagens::Erro(e.Mensagem(), this);
        return false;
    }
    TrocarImagem(Imagens::Em32Bits(std::move(nova)));
    return true;
}

void TfrmImageEditor::Abrir()
{
    const QString arquivo = Arquivos::Abrir(FiltroAbrir, this, {}, TTipoArquivo::Fotos);
    if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
        return;
    if (!Carregar(arquivo))
        return;
    // Remembered only after a successful load, so Recarregar never points at a file that failed to
    // open here.
    FFileName = arquivo;
    // Ajustar ends by toggling the selection, so one drawn for the previous picture is hidden, and
    // the zoom is fitted to the new one.
    if (SelectionVisible())
        Ajustar();
}

void TfrmImageEditor::Exportar()
{
    const QString arquivo =
        Arquivos::Salvar(FiltroSalvar, QStringLiteral("jpg"), this, {}, TTipoArquivo::Fotos);
    if (arquivo.isEmpty())
        return;
    // The suffix of the chosen name picks the format: "png" stays PNG if Qt can write it, while
    // "jpeg", no suffix or an unsupported one gives JPEG data. The file name itself is not
    // changed.
    QByteArray formato = QFileInfo(arquivo).suffix().toLower().toLatin1();
    if (formato == "jpeg" || !QImageWriter::supportedImageFormats().contains(formato))
        formato = "jpg";
    QImageWriter w(arquivo, formato);
    if (formato == "jpg")
        w.setQuality(90);
    if (!w.write(imgEditor->Bitmap()))
        Mensagens::Erro(
            QStringLiteral("Não foi possível salvar a imagem em \"%1\": %2").arg(arquivo, w.errorString()),
            this);
}

void TfrmImageEditor::Recarregar()
{
    // Reads the file again, which discards crops made since. Nothing happens if no file was opened
    // or it is gone.
    if (!FFileName.isEmpty() && QFileInfo(FFileName).isFile())
        Carregar(FFileName);
}

void TfrmImageEditor::Ajustar()
{
    // Proposes the content bounds as the selection. The zoom is fitted before PlaceSelection,
    // which multiplies by it, and that call is needed because ApplyZoom places only a visible
    // selection. The last line toggles: a first call shows the proposal, the next hides it.
    FSelectionRect = FindContentBounds(imgEditor->Bitmap());
    FitZoom(true);
    PlaceSelection();
    SelectionArea->setVisible(!SelectionVisible());
}

void TfrmImageEditor::OK()
{
    // The selection drawn on the picture is the crop the person means: OK applies it, as the crop
    // button inside it would, before the size is judged.
    if (imgEditor->Bitmap().size() != FTamanho && SelectionVisible())
        Cortar();
    // Measured again, since Cortar returns without changing the picture when the selection has no
    // usable area.
    if (imgEditor->Bitmap().size() == FTamanho) {
        // Cleared before accept(), so code that runs when the dialog finishes already sees the
        // result as confirmed.
        FCancel = false;
        accept();
        return;
    }
    Mensagens::Informacao(
        QStringLiteral("A imagem deve ter as medidas %1x%2. Clique em \"Ajustar\" para marcar a "
                       "área a recortar e depois em OK.")
            .arg(FTamanho.width())
            .arg(FTamanho.height()),
        this);
}
