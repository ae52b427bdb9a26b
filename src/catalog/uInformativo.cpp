#include "uInformativo.h"

#include "uImagens.h"
#include "uResources.h"

#include <QApplication>
#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QHash>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

using namespace Qt::Literals::StringLiterals;

namespace {
// Length of the leader line at standard scale.
constexpr double ComprimentoLinha = 50;

// The text box: a solid fill with a 2-pixel border.
class TCaixaInformacao : public QWidget {
public:
    explicit TCaixaInformacao(QWidget* parent) : QWidget(parent) {}
    QColor Preenchimento = QColor::fromRgba(0xFFF5F5DC);
    QColor Borda = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Borda, 2));
        p.setBrush(Preenchimento);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// The built-in marker picture, decoded once.
const QImage& MarcadorPadrao()
{
    static const QImage imagem = LoadBitmapFromResource(u"marcador"_s).convertToFormat(QImage::Format_ARGB32);
    return imagem;
}

// A stored value held to [Minimo, Maximo]; Padrao when it is not a number.
double Limitar(double Valor, double Minimo, double Maximo, double Padrao)
{
    if (!qIsFinite(Valor))
        return Padrao;
    return qBound(Minimo, Valor, Maximo);
}
}  // namespace

QImage MarcadorCompartilhado(quint32 Cor, QSize Tamanho)
{
    // Pictures per colour (full size) and per colour and size; a handful of colours is normal,
    // the cache is emptied when a detail brings many.
    static QHash<quint32, QImage> porCor;
    static QHash<QPair<quint32, quint64>, QImage> porTamanho;
    constexpr int Limite = 64;
    auto cor = porCor.constFind(Cor);
    if (cor == porCor.constEnd()) {
        if (porCor.size() >= Limite)
            porCor.clear();
        cor = porCor.insert(Cor, RecolorirMarcador(MarcadorPadrao(), Cor));
    }
    if (!Tamanho.isValid() || Tamanho.isEmpty() || Tamanho == cor->size())
        return *cor;
    const QPair<quint32, quint64> chave(Cor, (quint64(quint32(Tamanho.width())) << 32) |
                                                 quint32(Tamanho.height()));
    auto escalada = porTamanho.constFind(chave);
    if (escalada == porTamanho.constEnd()) {
        if (porTamanho.size() >= Limite)
            porTamanho.clear();
        escalada =
            porTamanho.insert(chave, cor->scaled(Tamanho, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    return *escalada;
}

QImage RecolorirMarcador(const QImage& Origem, quint32 Cor)
{
    QImage r = Origem.convertToFormat(QImage::Format_ARGB32);
    // Through hue/saturation/lightness and back, as the colour boxes show it.
    const QColor hsl = QColor::fromRgba(Cor).toHsl();
    const QRgb cor = hsl.toRgb().rgb();
    for (int y = 0; y < r.height(); ++y) {
        auto* linha = reinterpret_cast<QRgb*>(r.scanLine(y));
        for (int x = 0; x < r.width(); ++x)
            if (linha[x] != 0)
                linha[x] = qRgba(qRed(cor), qGreen(cor), qBlue(cor), qAlpha(linha[x]));
    }
    return r;
}

QFont FonteInformativo(double Tamanho)
{
    QFont f(u"Verdana"_s);
    // Sizes are device-independent pixels (1/96 inch); Qt's points are 1/72 inch.
    f.setPointSizeF(qMax(1.0, Tamanho * 72.0 / 96.0));
    return f;
}

// --- TKvPopupInformacao ---

TKvPopupInformacao::TKvPopupInformacao(TKvInformativo* Owner) : QWidget(nullptr), FOwner(Owner)
{
    setObjectName(u"popupInformacao"_s);
    hide();
    auto* caixa = new TCaixaInformacao(this);
    FBackground = caixa;
    FBackground->setObjectName(u"rectInformacaoPopup"_s);
    FShadow = new QGraphicsDropShadowEffect(FBackground);
    FShadow->setOffset(3 * M_SQRT1_2, 3 * M_SQRT1_2);  // distance 3, direction 45
    FShadow->setBlurRadius(4);
    FShadow->setColor(QColor(0, 0, 0, int(0.6 * 255)));
    FBackground->setGraphicsEffect(FShadow);
    auto* l = new QVBoxLayout(FBackground);
    l->setContentsMargins(5, 5, 5, 5);
    FLabel = new QLabel(FBackground);
    FLabel->setObjectName(u"lblInformacaoPopup"_s);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabel->setWordWrap(true);
    l->addWidget(FLabel);
}

TKvPopupInformacao::~TKvPopupInformacao() { qApp->removeEventFilter(this); }

void TKvPopupInformacao::Show(QPointF Ponto)
{
    const double z = FOwner->ZoomFactor() > 0 ? FOwner->ZoomFactor() : 1;
    const double w = FOwner->BoxWidth() / z;
    const double h = (ComprimentoLinha + FOwner->BoxHeight()) / z;
    FBoxHeight = FOwner->BoxHeight() / z;
    FBoxTop = FOwner->Alinhamento() <= 1 ? 0 : h - FBoxHeight;

    FLabel->setText(FOwner->Information());
    FLabel->setFont(FonteInformativo(FOwner->FontSize() / z));
    QPalette pal = FLabel->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgba(FOwner->FontColor()));
    FLabel->setPalette(pal);
    auto* caixa = static_cast<TCaixaInformacao*>(FBackground);
    caixa->Preenchimento = QColor::fromRgba(FOwner->BoxColor());
    caixa->Borda = QColor::fromRgba(FOwner->Color());

    QWidget* janela = FOwner->window();
    if (parentWidget() != janela)
        setParent(janela);
    setGeometry(qRound(Ponto.x()), qRound(Ponto.y()), qCeil(w), qCeil(h));
    FBackground->setGeometry(-1, qRound(FBoxTop), qCeil(w), qCeil(FBoxHeight));
    raise();
    show();
    update();
    if (!FAberto)
        qApp->installEventFilter(this);
    FAberto = true;
}

void TKvPopupInformacao::Hide()
{
    if (FAberto)
        qApp->removeEventFilter(this);
    FAberto = false;
    hide();
}

QLineF TKvPopupInformacao::LinhaGuia() const
{
    const double w = width(), h = height(), b = FBoxHeight, y0 = FBoxTop;
    switch (FOwner->Alinhamento()) {
    case 0:
        return QLineF(w - 2, b - 3, w - 2, h);
    case 1:
        return QLineF(0, b - 3, 0, h);
    case 2:
        return QLineF(w - 2, 0, w - 2, y0);
    default:
        return QLineF(0, 0, 0, y0);
    }
}

void TKvPopupInformacao::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(QPen(QColor::fromRgba(FOwner->Color()), 2));
    // A 2-pixel pen centred on x = 0 would lose half its width: draw it one pixel in.
    QLineF l = LinhaGuia();
    if (l.x1() < 1)
        l.translate(1, 0);
    p.drawLine(l);
}

bool TKvPopupInformacao::eventFilter(QObject* o, QEvent* e)
{
    // A press anywhere else in the same window closes the box; presses in other windows (a
    // dialog opened meanwhile) and on the marker itself do not.
    if (e->type() == QEvent::MouseButtonPress && FAberto && o->isWidgetType()) {
        auto* w = static_cast<QWidget*>(o);
        // A hidden marker is pressed through its parent, which draws it.
        const bool noMarcador =
            FOwner->isHidden() && w == FOwner->parentWidget() &&
            FOwner->geometry().contains(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (w->window() == window() && w != this && !isAncestorOf(w) && w != FOwner &&
            !FOwner->isAncestorOf(w) && !noMarcador)
            Hide();
    }
    return false;
}

// --- TKvInformativo ---

TKvInformativo::TKvInformativo(QWidget* parent) : QWidget(parent), FInformation(u"Texto a ser exibido."_s)
{
    setObjectName(u"informativo"_s);
    setMouseTracking(true);
    SetSize(FSize);
}

void TKvInformativo::showEvent(QShowEvent* e)
{
    // Only a shown marker needs a cursor of its own (the picture shows it over hidden ones).
    QWidget::showEvent(e);
    if (!testAttribute(Qt::WA_SetCursor))
        setCursor(Qt::PointingHandCursor);
}

TKvInformativo::~TKvInformativo() { delete FPopup.data(); }

QImage TKvInformativo::Marcador() const { return MarcadorCompartilhado(FColor); }

void TKvInformativo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.translate(-pos());
    Pintar(p);
}

void TKvInformativo::Pintar(QPainter& p) const
{
    const QRect r = geometry();
    p.drawImage(r, MarcadorCompartilhado(FColor, r.size() * p.device()->devicePixelRatioF()));
}

void TKvInformativo::Repintar(const QRect& Antes)
{
    if (!isHidden())
        update();
    else if (QWidget* pai = parentWidget())
        pai->update(Antes.united(geometry()));
}

void TKvInformativo::setBoxWidth(double Value) { FBoxWidth = Limitar(Value, 18, TamanhoImagem.width(), 250); }

void TKvInformativo::setBoxHeight(double Value)
{
    FBoxHeight = Limitar(Value, 18, TamanhoImagem.height(), 28);
}

void TKvInformativo::setBounds(const QRectF& Value)
{
    FBounds = Value;
    AplicarGeometria();
}

void TKvInformativo::AplicarGeometria()
{
    // Every value here is held to the picture (or comes from a widget), so it fits an int; a
    // preview placed by hand is held to a screen's worth all the same.
    constexpr double Limite = 1 << 20;
    const QRectF b(Limitar(FBounds.left(), -Limite, Limite, 0), Limitar(FBounds.top(), -Limite, Limite, 0),
                   Limitar(FBounds.width(), 0, Limite, 1), Limitar(FBounds.height(), 0, Limite, 1));
    // Edges rounded, not the size: a marker that ends at the picture's edge stays inside it.
    const int x = qRound(b.left()), y = qRound(b.top());
    const QRect antes = geometry();
    const QRect depois(x, y, qMax(1, qRound(b.right()) - x), qMax(1, qRound(b.bottom()) - y));
    if (depois == antes)
        return;
    setGeometry(depois);
    Repintar(antes);
    // An open box follows its marker (the picture was resized or the marker dragged).
    if (FPopup && FPopup->Aberto())
        AbrirPopup();
}

void TKvInformativo::SetImagePosX(double x)
{
    // Held to the standard picture, the whole marker inside it.
    FImagePosX = Limitar(x * FZoomFactor, 0, TamanhoImagem.width() - FSize, 0);
    FBounds.moveLeft(FImageSize.x() + FImagePosX / FZoomFactor);
    AplicarGeometria();
}

void TKvInformativo::SetImagePosY(double y)
{
    FImagePosY = Limitar(y * FZoomFactor, 0, TamanhoImagem.height() - FSize, 0);
    FBounds.moveTop(FImageSize.y() + FImagePosY / FZoomFactor);
    AplicarGeometria();
}

void TKvInformativo::SetImageSize(QPointF P)
{
    FBounds.moveLeft(FImagePosX / FZoomFactor + P.x());
    FBounds.moveTop(FImagePosY / FZoomFactor + P.y());
    FImageSize = P;
    AplicarGeometria();
}

void TKvInformativo::SetSize(double s)
{
    FSize = Limitar(s, TamanhoMinimo, TamanhoMaximo, 21);
    FBounds.setSize(QSizeF(s / FZoomFactor, s / FZoomFactor));
    AplicarGeometria();
}

void TKvInformativo::SetZoomFactor(double z)
{
    if (!(z > 0) || !qIsFinite(z))
        return;
    FZoomFactor = z;
    SetSize(FSize);
}

void TKvInformativo::SetColor(quint32 c)
{
    FColor = c;
    Repintar(geometry());
}

void TKvInformativo::RestorePosition()
{
    SetImagePosX(FImageOrigin.x());
    SetImagePosY(FImageOrigin.y());
}

bool TKvInformativo::AbrirPopup()
{
    const double z = FZoomFactor;
    QWidget* janela = window();
    const QPointF a = (parentWidget() ? QPointF(parentWidget()->mapTo(janela, QPoint(0, 0))) : QPointF()) +
                      FBounds.topLeft();
    const double mw = FBounds.width(), mh = FBounds.height();
    const double w = FBoxWidth / z;
    const double h = (ComprimentoLinha + FBoxHeight) / z;
    QPointF p;
    switch (FAlinhamento) {
    case 0:
        p = {a.x() - w + mw / 2, a.y() - h + 22};
        break;
    case 1:
        p = {a.x() + mw / 2, a.y() - h + 22};
        break;
    // Below the marker: the mirror of the placement above, so the line starts at the marker.
    case 2:
        p = {a.x() - w + mw / 2, a.y() + mh - 22};
        break;
    default:
        p = {a.x() + mw / 2, a.y() + mh - 22};
        break;
    }
    try {
        FPopup->Show(p);
        return true;
    } catch (...) {
        return false;
    }
}

void TKvInformativo::ShowInformation()
{
    if (FPopup && FPopup->Aberto())
        return;
    if (!FPopup)
        FPopup = new TKvPopupInformacao(this);
    if (AbrirPopup())
        return;
    delete FPopup.data();
    FPopup = new TKvPopupInformacao(this);
    AbrirPopup();
}

void TKvInformativo::HideInformation()
{
    if (FPopup)
        FPopup->Hide();
}

void TKvInformativo::mousePressEvent(QMouseEvent* e)
{
    emit OnMouseDown(this, e->button(), e->buttons(), e->position());
    if (e->buttons() & Qt::RightButton)
        FStartPos = e->position();
    else if (e->button() == Qt::LeftButton)
        ShowInformation();
    e->accept();
}

void TKvInformativo::mouseMoveEvent(QMouseEvent* e)
{
    emit OnMouseMove(this, e->buttons(), e->position());
    e->accept();
}

void TKvInformativo::mouseReleaseEvent(QMouseEvent* e)
{
    emit OnMouseUp(this, e->button(), e->position());
    e->accept();
}

void TKvInformativo::mouseDoubleClickEvent(QMouseEvent* e)
{
    emit OnDblClick(this);
    e->accept();
}
