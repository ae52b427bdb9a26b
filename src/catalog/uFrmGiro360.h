#pragma once
// TfrmGiro360 ("Imagem 360º de arquivos"): a turntable's files made into a 360 detail. Opening it
// reads the files behind a progress bar (Cancelar stops and closes); then the 25 frames turn in
// the viewer, frame 1 shows the common crop, which can be moved and resized there (4:3 kept) and
// then applies to every frame, and the strip below marks the frames out of step with their
// reason. "Gravar" prepares the frames behind the progress bar (Cancelar stops, nothing stored)
// and stores the detail with its 25 frames in one transaction; when it replaces a detail's frames
// it asks first.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QStringList>

#include "uGiro360.h"
#include "uDialogoAndamento.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QSlider;
class QTimer;
class TKvButton;
class TKvImage;
class TdmGlobal;

// Frame 1 with the crop drawn over it: dragged inside to move it, by a corner to resize it (4:3);
// dragging and resizing keep it on the picture, its handles drawn inside it.
class TRecorteGiro : public QWidget {
    Q_OBJECT
public:
    explicit TRecorteGiro(QWidget* parent = nullptr);
    // The picture shown and the crop in its pixels.
    void setImagem(const QImage& Imagem);
    void setRecorte(const QRectF& Recorte);
    QRectF Recorte() const { return FRecorte; }
    // Where the picture is drawn in the widget.
    QRectF AreaImagem() const;
    // The crop as drawn, in the widget's pixels.
    QRectF RecorteNaTela() const;

signals:
    void RecorteMudou();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // Recorte moved to lie on the picture.
    QRectF Dentro(QRectF Recorte) const;

    QImage FImagem;
    QRectF FRecorte;
    enum class TArrasto { Nenhum, Mover, Canto } FArrasto = TArrasto::Nenhum;
    QPointF FInicio, FFixo;  // where the drag began; the corner that stays (in picture pixels)
    QRectF FOriginal;
};

class TfrmGiro360 : public TDialogoAndamento {
    Q_OBJECT
public:
    // Caminhos: the files and folders chosen or dropped; Origem names them in the title line.
    // Destino.Detalhe > 0: that detail's frames are replaced; Pergunta (not empty) is asked then
    // before anything is stored.
    TfrmGiro360(TdmGlobal* Global, const QStringList& Caminhos, const QString& Origem,
                const Giro360::TDestino& Destino, const QString& Pergunta = {}, QWidget* parent = nullptr);
    ~TfrmGiro360() override;

    // Reads the files (once, when first shown).
    void Analisar();
    // btGravar.
    void Gravar();

    const Giro360::TGiro& Giro() const { return FGiro; }
    QRectF Recorte() const { return FRecorte; }
    void setRecorte(const QRectF& Recorte);  // in frame 1's full-size pixels
    int Codigo() const { return FCodigo; }   // the detail stored (0: none)
    bool Ocupada() const { return FEmAndamento; }
    // The frames marked in the strip (1-based).
    QList<int> Marcados() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CriarComponentes();
    void MostrarQuadro(int Indice);
    void AtualizarRecorte();
    Giro360::TOpcoes Opcoes();

    // Components (object names as the form names them).
    QLabel* lblGiroOrigem = nullptr;
    TKvImage* imgGiro = nullptr;
    TKvButton* btGiroPlay = nullptr;
    QSlider* sldGiro = nullptr;
    QLabel* lblGiroQuadro = nullptr;
    TRecorteGiro* recGiro = nullptr;
    TKvButton* btRecorteSugerido = nullptr;
    QLabel* lblRecorte = nullptr;
    QListWidget* lstQuadros = nullptr;
    QLabel* lblAlertas = nullptr;
    QProgressBar* prgGiro = nullptr;
    QLabel* lblProgresso = nullptr;
    TKvButton *btGravar = nullptr, *btCancelar = nullptr;
    QTimer* tmrGiro = nullptr;

    TdmGlobal* FGlobal;
    QStringList FCaminhos;
    Giro360::TDestino FDestino;
    QString FPergunta;
    Giro360::TGiro FGiro;
    QRectF FRecorte;
    QList<Imagens::TSaltoGiro> FSaltos;
    int FCodigo = 0;
};
