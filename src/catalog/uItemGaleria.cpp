#include "uItemGaleria.h"

#include "uImagens.h"
#include "uKvImage.h"
#include "uLeitorImagem.h"
#include "uResources.h"

#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <utility>

using namespace Qt::Literals::StringLiterals;

const QImage& ThumbSemImagem()
{
    static const QImage thumb = Imagens::GerarThumb(LoadBitmapFromResource(u"semimagem"_s));
    return thumb;
}

// The tile's picture: asks the tile to decode a pending thumbnail just before it is painted, and
// draws the tile's message over it in red, bold, turned by -45 degrees.
class TImagemTile : public TKvImage {
public:
    TImagemTile(TItemGaleria* tile, QWidget* parent) : TKvImage(parent), FTile(tile) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        FTile->DecodificarPendente();
        TKvImage::paintEvent(e);
        const QString& texto = FTile->FMsg;
        if (texto.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(QColor(0xFF, 0, 0));
        p.translate(width() / 2.0, height() / 2.0);
        p.rotate(-45);
        // Lines of at most the tile's width keep their ends inside the picture once turned.
        const double w = std::max(width(), height());
        p.drawText(QRectF(-w / 2, -height() / 2.0, w, height()), Qt::AlignCenter | Qt::TextWordWrap, texto);
    }

private:
    TItemGaleria* FTile;
};

namespace {
// Decodes encoded picture bytes through the guarded reader, fitted into alvo (device pixels) when
// it is valid, whole otherwise; null on any failure.
QImage DecodificarEmTamanho(const QByteArray& dados, QSize alvo)
{
    try {
        if (alvo.isValid() && !alvo.isEmpty())
            return LerImagemEmTamanho(dados, u"miniatura"_s, alvo);
        return LerImagemDeDados(dados, u"miniatura"_s);
    } catch (const EImagemInvalida&) {
        return {};
    }
}
}

TItemGaleria::TItemGaleria(QWidget* parent) : QWidget(parent)
{
    resize(100, 95);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);

    // The title and the message are painted by the tile and its picture; the picture's control is
    // made when the tile is first shown, the selection overlay when first needed: a catalogue has
    // thousands of tiles, most of them never on screen, and each widget costs.
}

TKvImage* TItemGaleria::ImagePart() const
{
    if (!FImage) {
        auto* self = const_cast<TItemGaleria*>(this);
        self->FImage = new TImagemTile(self, self);
        FImage->setObjectName(u"FImage"_s);
        FImage->setAttribute(Qt::WA_TransparentForMouseEvents);
        FImage->setGeometry(0, 0, width(), std::max(0, height() - AlturaTitulo));
        FImage->lower();  // under the selection overlay
        FImage->setBitmap(std::exchange(self->FGuardada, QImage()));
        FImage->show();  // a child made after its parent was shown is not shown with it
    }
    return FImage;
}

const QImage& TItemGaleria::Atual() const { return FImage ? FImage->Bitmap() : FGuardada; }

TItemGaleria::~TItemGaleria() = default;

void TItemGaleria::setTitulo(const QString& Value)
{
    if (Value == FTitulo)
        return;
    FTitulo = Value;
    update(0, height() - AlturaTitulo, width(), AlturaTitulo);
}

QImage TItemGaleria::Bitmap() const
{
    if (FPendente || (!FDados.isEmpty() && Atual().isNull()))
        return DecodificarEmTamanho(FDados, QSize());
    return Atual();
}

void TItemGaleria::setBitmap(const QImage& Value)
{
    FDados.clear();
    FPendente = false;
    FMiniaturaPendente = false;
    if (FImage)
        FImage->setBitmap(Value);
    else
        FGuardada = Value;
}

void TItemGaleria::setThumbnailData(const QByteArray& Dados)
{
    FDados = Dados;
    FPendente = true;
    FMiniaturaPendente = false;
    FGuardada = QImage();
    if (FImage) {
        FImage->setBitmap(QImage());
        if (isVisible())
            FImage->update();
    }
}

bool TItemGaleria::ThumbnailDecodificado() const { return !FPendente && !Atual().isNull(); }

void TItemGaleria::DecodificarPendente()
{
    if (!FPendente)
        return;
    FPendente = false;
    const QSize alvo = FImage->size() * FImage->devicePixelRatioF();
    QImage img = DecodificarEmTamanho(FDados, alvo);
    FImage->setBitmap(img.isNull() ? FReserva : std::move(img));
}

void TItemGaleria::setMsg(const QString& Value)
{
    if (Value == FMsg)
        return;
    FMsg = Value;
    if (FImage)
        FImage->update();
}

QWidget* TItemGaleria::SelRectPart() const
{
    if (!FSelRect) {
        auto* self = const_cast<TItemGaleria*>(this);
        self->FSelRect = new QWidget(self);
        FSelRect->setObjectName(u"FSelRect"_s);
        FSelRect->setAttribute(Qt::WA_TransparentForMouseEvents);
        FSelRect->setAutoFillBackground(true);
        QPalette ps = FSelRect->palette();
        ps.setColor(QPalette::Window, QColor(0x8F, 0xAA, 0xCB, int(0.7 * 255)));
        FSelRect->setPalette(ps);
        FSelRect->setGeometry(rect());
        FSelRect->hide();
    }
    return FSelRect;
}

void TItemGaleria::setSelected(bool Value)
{
    FSelected = Value;
    if (!FSelRect && !Value)
        return;
    QWidget* s = SelRectPart();
    s->setVisible(Value);
    if (Value)
        s->raise();
}

void TItemGaleria::Relayout()
{
    if (FImage)
        FImage->setGeometry(0, 0, width(), std::max(0, height() - AlturaTitulo));
    if (FSelRect)
        FSelRect->setGeometry(rect());
}

void TItemGaleria::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (FTitulo.isEmpty())
        return;
    p.setFont(FonteTitulo());
    p.setPen(QColor(0x33, 0x33, 0x33));
    p.drawText(
        QRect(MargemTitulo, height() - AlturaTitulo, qMax(0, width() - 2 * MargemTitulo), AlturaTitulo),
        Qt::AlignCenter, TituloMostrado());
}

QFont TItemGaleria::FonteTitulo() const
{
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

QString TItemGaleria::TituloMostrado() const
{
    // A title wider than the tile ends in "..." instead of being cut on both sides.
    return QFontMetrics(FonteTitulo())
        .elidedText(FTitulo, Qt::ElideRight, qMax(0, width() - 2 * MargemTitulo));
}

void TItemGaleria::resizeEvent(QResizeEvent*) { Relayout(); }

void TItemGaleria::showEvent(QShowEvent*) { ImagePart(); }

void TItemGaleria::hideEvent(QHideEvent*)
{
    // A hidden tile keeps only its compressed thumbnail.
    if (!FDados.isEmpty() && !FPendente) {
        FPendente = true;
        FGuardada = QImage();
        if (FImage)
            FImage->setBitmap(QImage());
    }
}

void TItemGaleria::mousePressEvent(QMouseEvent* e)
{
    FPressionado = e->button() == Qt::LeftButton;
    e->accept();
}

void TItemGaleria::mouseReleaseEvent(QMouseEvent* e)
{
    const bool clique =
        FPressionado && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    FPressionado = false;
    if (clique && OnClick)
        OnClick(this);
}

void TItemGaleria::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && OnDblClick)
        OnDblClick(this);
}
