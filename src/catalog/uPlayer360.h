#pragma once
// TPlayer360: the 360-degree player of the details page (the content of layPlayer360: bt360Voltar,
// bt360Play, bt360Avancar and the track bar sld360) with the strip of 25 frame tiles in src360 and
// the timer timer360 that steps through them, showing each frame in the detail viewer.
//
// The tiles keep the frames' encoded pictures; a frame is decoded only when it is shown (one per
// timer tick), so playing never holds 25 decoded pictures nor touches the database.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "uImagens.h"

#include "uFrame360.h"
#include "uInformativos.h"

class QScrollArea;
class QSlider;
class QTimer;
class TdmGlobal;
class TKvButton;
class TKvImage;

class TPlayer360 : public QWidget {
    Q_OBJECT
public:
    // src360: the strip the tiles go into (into its content widget, made when it has none);
    // imgDetalhe: the viewer that shows the selected frame.
    TPlayer360(QScrollArea* src360, TKvImage* imgDetalhe, QWidget* parent = nullptr);
    ~TPlayer360() override;

    // Creates the 25 tiles (once).
    void CriarFrames360();
    // Puts the frames (column order) into the tiles, resets the tiles without a frame, and selects
    // the first.
    void CarregarFrames360(const QList<Detalhes360::TFrame360Dados>& Frames);
    // Reads the frames of a detail and loads them.
    void CarregarFrames360(TdmGlobal& Global, int Detalhe);
    void SelecionarFrame360(TFrame360* Frame);
    void SelecionarFrame360Indice(double Value);

    void sld360Change();
    void timer360Timer();
    void bt360PlayClick();
    void bt360VoltarClick();
    void bt360AvancarClick();

    // Stops the rotation (another detail, variant or reference selected; page hidden).
    void Parar();
    // The list was rebuilt: no frame is selected and the tiles hold nothing.
    void Esquecer();
    // Stores a new picture (encoded) and thumbnail into the selected frame and shows it. False
    // (with a message) when no frame is selected or the frame has no row.
    bool GravarQuadroSelecionado(TdmGlobal& Global, const Imagens::TImagemPreparada& Preparada);

    TFrame360* SelectedFrame() const { return FSelectedFrame; }
    bool Tocando() const;

    // The placeholders: "semimagem" whole and reduced to a thumbnail.
    static const QImage& ImagemSemImagem();
    static const QImage& ThumbSemImagem();
    // The thumbnail placeholder as stored for new frames (PNG).
    static QByteArray ThumbSemImagemCodificado();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // A frame's thumbnail decoded at the size its tile draws it; null when it is not a picture.
    QImage DecodificarThumb(const QByteArray& Bytes) const;
    void MostrarImagem(const QByteArray& Bytes);

    QScrollArea* src360;
    TKvImage* imgDetalhe;
    QWidget* FConteudo = nullptr;
    QList<TFrame360*> F360List;
    QPointer<TFrame360> FSelectedFrame;
    TKvButton* bt360Play;
    TKvButton* bt360Voltar;
    TKvButton* bt360Avancar;
    QSlider* sld360;
    QTimer* timer360;
    bool FCarregado = false;
    bool FTique = false;
};
