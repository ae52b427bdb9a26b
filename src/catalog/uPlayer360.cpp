#include "uPlayer360.h"

#include "uGravarImagem.h"
#include "uItemGaleria.h"

#include "uFrame360.h"
#include "uImagens.h"
#include "uLeitorImagem.h"
#include "uKvButton.h"
#include "uKvImage.h"
#include "uResources.h"
#include "uServicos.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

const QImage& TPlayer360::ImagemSemImagem()
{
    static const QImage imagem = LoadBitmapFromResource(u"semimagem"_s);
    return imagem;
}

const QImage& TPlayer360::ThumbSemImagem() { return ::ThumbSemImagem(); }

QByteArray TPlayer360::ThumbSemImagemCodificado() { return Imagens::CodificarPng(ThumbSemImagem()); }

TPlayer360::TPlayer360(QScrollArea* src, TKvImage* img, QWidget* parent)
    : QWidget(parent), src360(src), imgDetalhe(img)
{
    setObjectName(u"player360"_s);
    resize(161, 94);
    auto botao = [this](const QString& nome, const QString& imagem, int x) {
        auto* b = new TKvButton(this);
        b->setObjectName(nome);
        b->setImage(imagem);
        b->setImageAlign(TKvImageAlign::Center);
        b->setImageSize(24);
        b->setGeometry(x, 14, 32, 26);
        return b;
    };
    bt360Voltar = botao(u"bt360Voltar"_s, u"voltar"_s, 24);
    bt360Play = botao(u"bt360Play"_s, u"play"_s, 64);
    bt360Avancar = botao(u"bt360Avancar"_s, u"avancar"_s, 104);
    sld360 = new QSlider(Qt::Horizontal, this);
    sld360->setObjectName(u"sld360"_s);
    sld360->setGeometry(10, 54, 141, 24);
    sld360->setRange(0, 24);
    timer360 = new QTimer(this);
    timer360->setObjectName(u"timer360"_s);
    timer360->setInterval(80);

    connect(bt360Play, &TKvButton::OnClick, this, [this] { bt360PlayClick(); });
    connect(bt360Voltar, &TKvButton::OnClick, this, [this] { bt360VoltarClick(); });
    connect(bt360Avancar, &TKvButton::OnClick, this, [this] { bt360AvancarClick(); });
    connect(sld360, &QSlider::valueChanged, this, [this] { sld360Change(); });
    connect(timer360, &QTimer::timeout, this, [this] { timer360Timer(); });
}

TPlayer360::~TPlayer360() = default;

void TPlayer360::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xC8, 0xC8, 0xC8), 1));
    p.setBrush(QColor(0xEE, 0xEE, 0xEE));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

void TPlayer360::CriarFrames360()
{
    if (!F360List.isEmpty())
        return;
    FConteudo = src360->widget();
    if (!FConteudo) {
        FConteudo = new QWidget;
        FConteudo->setObjectName(u"conteudo360"_s);
    }
    for (int i = 0; i < Detalhes360::NumFrames; ++i) {
        auto* f = new TFrame360(FConteudo);
        f->setObjectName(u"frame360_%1"_s.arg(i + 1));
        f->move(TFrame360::Largura * i, 0);
        f->setTitulo(QString::number(i + 1));
        f->setIndex(i);
        f->setThumb(ThumbSemImagem());
        connect(f, &TFrame360::OnClick, this, [this](TFrame360* s) { SelecionarFrame360(s); });
        // The strip is usually on screen by now (the tiles are made when a 360 detail is first
        // shown): a child added to a visible widget stays hidden until it is shown itself.
        f->show();
        F360List.append(f);
    }
    FConteudo->setFixedSize(TFrame360::Largura * Detalhes360::NumFrames, TFrame360::Altura);
    if (src360->widget() != FConteudo)
        src360->setWidget(FConteudo);
    // The strip is as high as its tiles: it scrolls by wheel, touch and the selection, without a bar
    // over the frame numbers.
    src360->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TPlayer360::CarregarFrames360(TdmGlobal& Global, int Detalhe)
{
    CarregarFrames360(Detalhes360::LerFrames(Global, Detalhe));
}

void TPlayer360::CarregarFrames360(const QList<Detalhes360::TFrame360Dados>& Frames)
{
    CriarFrames360();
    for (int k = 0; k < F360List.size(); ++k) {
        TFrame360* f = F360List[k];
        if (k < Frames.size()) {
            const Detalhes360::TFrame360Dados& d = Frames[k];
            f->setID(d.ID);
            QImage thumb = DecodificarThumb(d.Thumb);
            f->setThumb(thumb.isNull() ? ThumbSemImagem() : std::move(thumb));
            f->setStream(d.Imagem);
        } else {
            // No row for this tile: nothing of the previous detail may stay in it.
            f->setID(0);
            f->setThumb(ThumbSemImagem());
            f->setStream({});
        }
    }
    FCarregado = true;
    {
        const QSignalBlocker b(sld360);
        sld360->setValue(0);
    }
    SelecionarFrame360Indice(0);
}

namespace {
// The decode of a frame while the player turns: a JPEG with libjpeg's fast integer transform and
// plain chroma upsampling (about a third quicker, the difference invisible at 12 frames a second),
// under the same guards as every picture the program reads (the format told by the first bytes,
// before any decoder looks at the data); null when it is not a picture.
QImage DecodificarQuadro(const QByteArray& Bytes)
{
    try {
        return LerImagemRapida(Bytes, u"quadro 360"_s);
    } catch (const EImagemInvalida&) {
        return {};
    }
}
}  // namespace

QImage TPlayer360::DecodificarThumb(const QByteArray& Bytes) const
{
    // Decoded at the size the tile draws it: a thumbnail written by another program may be huge.
    try {
        return LerImagemEmTamanho(Bytes, u"miniatura do quadro"_s,
                                  TFrame360::TamanhoThumb * src360->devicePixelRatioF());
    } catch (const EImagemInvalida&) {
        return {};
    }
}

void TPlayer360::MostrarImagem(const QByteArray& Bytes)
{
    QImage img = FTique ? DecodificarQuadro(Bytes) : Imagens::Decodificar(Bytes);
    if (img.isNull())
        imgDetalhe->setBitmap(ImagemSemImagem());
    else
        imgDetalhe->setBitmap(std::move(img));
}

void TPlayer360::SelecionarFrame360(TFrame360* Frame)
{
    if (!Frame)
        return;
    for (TFrame360* f : F360List)
        f->setSelected(false);
    MostrarImagem(Frame->Stream());
    Frame->setSelected(true);
    // Bring the tile into view: right edges meet when it lies beyond the right, left edges when
    // it lies before the left.
    QScrollBar* barra = src360->horizontalScrollBar();
    const int vx = barra->value();
    const int w = src360->viewport()->width();
    const int x = Frame->x();
    const int direita = x + Frame->width();
    if (direita > w + vx)
        barra->setValue(vx + (direita - (w + vx)));
    else if (vx > x)
        barra->setValue(vx - (vx - x));
    FSelectedFrame = Frame;
}

void TPlayer360::SelecionarFrame360Indice(double Value)
{
    const int i = int(Value);
    if (!FCarregado || i < 0 || i >= F360List.size())
        return;
    SelecionarFrame360(F360List[i]);
}

void TPlayer360::sld360Change() { SelecionarFrame360Indice(sld360->value()); }

void TPlayer360::timer360Timer()
{
    // Runs 12 times a second: whatever goes wrong shows the placeholder, never a message.
    FTique = true;
    try {
        const int v = sld360->value();
        sld360->setValue(v + 1 > sld360->maximum() ? 0 : v + 1);
    } catch (...) {
        imgDetalhe->setBitmap(ImagemSemImagem());
    }
    FTique = false;
}

bool TPlayer360::Tocando() const { return timer360->isActive(); }

void TPlayer360::bt360PlayClick()
{
    if (timer360->isActive()) {
        timer360->stop();
        bt360Play->setImage(u"play"_s);
        // The frame it stopped on, decoded in full quality.
        if (FSelectedFrame)
            MostrarImagem(FSelectedFrame->Stream());
    } else {
        timer360->start();
        bt360Play->setImage(u"stop"_s);
    }
}

void TPlayer360::Parar()
{
    timer360->stop();
    bt360Play->setImage(u"play"_s);
}

// The bar may already be at its end after a tile was clicked (a click does not move it): no
// change would be signalled, so the frame is selected here in any case.
void TPlayer360::bt360VoltarClick()
{
    {
        const QSignalBlocker b(sld360);
        sld360->setValue(sld360->minimum());
    }
    SelecionarFrame360Indice(sld360->minimum());
}

void TPlayer360::bt360AvancarClick()
{
    {
        const QSignalBlocker b(sld360);
        sld360->setValue(sld360->maximum());
    }
    SelecionarFrame360Indice(sld360->maximum());
}

void TPlayer360::Esquecer()
{
    Parar();
    FSelectedFrame = nullptr;
    FCarregado = false;
    for (TFrame360* f : F360List) {
        f->setSelected(false);
        f->setID(0);
        f->setStream({});
    }
}

bool TPlayer360::GravarQuadroSelecionado(TdmGlobal& Global, const Imagens::TImagemPreparada& Preparada)
{
    TFrame360* f = FSelectedFrame;
    if (!f || f->ID() <= 0) {
        Mensagens::Informacao(
            u"Este quadro não tem registro no banco de dados e não pode receber uma imagem. "
            "Selecione o detalhe 360º novamente."_s,
            window());
        return false;
    }
    GravarImagem(Global, TDestinoImagem::Quadro360(f->ID()), Preparada);
    f->setStream(Preparada.Imagem);
    QImage thumb = DecodificarThumb(Preparada.Thumb);
    f->setThumb(thumb.isNull() ? ThumbSemImagem() : std::move(thumb));
    MostrarImagem(Preparada.Imagem);
    return true;
}
