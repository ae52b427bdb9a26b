#pragma once
// TfrmImageEditor ("Ajustar imagem"): the modal crop-and-fit window every imported picture of
// the wrong size passes through. The user frames the content with a selection (eight grips),
// crops it onto a white canvas of the required size (never enlarging) and confirms with OK,
// which accepts only a picture of exactly that size. Usage: create, LoadBitmap, set FileName,
// exec(); if !Cancel() take Picture(). User-interface thread only; file dialogs and messages go
// through the Arquivos and Mensagens services.
#include <QDialog>
#include <QImage>
#include <QRectF>

class QAction;
class QFrame;
class QLabel;
class QScrollArea;
class TKvButton;
class TKvImage;

class TfrmImageEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmImageEditor(QWidget* parent = nullptr);

    // Copies Bitmap flattened on opaque white; the caller keeps its picture.
    void LoadBitmap(const QImage& Bitmap);
    QString FileName() const { return FFileName; }
    void setFileName(const QString& Value) { FFileName = Value; }
    bool Cancel() const { return FCancel; }
    const QImage& Picture() const;
    // The size OK insists on (the program's picture size, 1200 x 900 unless told otherwise).
    QSize TamanhoImagem() const { return FTamanho; }
    void setTamanhoImagem(QSize Value) { FTamanho = Value; }

    // Position in a queue of pictures, shown at the right of the status bar ("3 de 12"; "" hides it).
    void setFila(const QString& Texto);

    float ZoomPercent() const { return FZoom; }
    QRectF SelectionRect() const { return FSelectionRect; }
    QRectF SelectionGeometry() const { return FSel; }  // inside imgEditor, in display units
    bool SelectionVisible() const;

    // The picture operations the editor runs (uRecorte): the content on white, and a crop fitted
    // onto a white canvas of Size without enlarging.
    static QRectF FindContentBounds(const QImage& Picture);
    static QImage CropToCanvas(const QImage& Picture, const QRectF& Crop, QSize Size);

    // Actions, as the tool bar runs them.
    void Abrir();
    void Exportar();
    void Recarregar();
    void Ajustar();
    void OK();
    void Cortar();  // the crop button inside the selection
    void ApplyZoom(float z);
    void FitZoom(bool LimitTo100);
    void SetSelection(const QRectF& Geometria);  // selection inside imgEditor, display units

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void TrackSelection(QPointF GlobalPos);
    void PlaceSelection();
    void AtualizarStatus();
    void AtualizarCanvas();
    void TrocarImagem(QImage&& Nova);
    bool Carregar(const QString& Arquivo);
    template <class F> void Proteger(F&& Acao);

    QWidget* FMover = nullptr;
    QWidget* FSize = nullptr;
    int FResize = 0;
    QPointF FInfoPos;
    float FZoom = 100;
    QString FFileName;
    QRectF FSelectionRect{-1, -1, -1, -1};
    bool FCancel = true;
    QSize FTamanho{1200, 900};
    QRectF FSel;
    QWidget* FCanvas = nullptr;

    QAction* acAbrir = nullptr;
    QAction* acExportar = nullptr;
    QAction* acRecarregar = nullptr;
    QAction* acAjustar = nullptr;
    QAction* acOK = nullptr;
    QFrame* Rectangle2 = nullptr;
    TKvButton* btAbrir = nullptr;
    TKvButton* btExportar = nullptr;
    TKvButton* btRecarregar = nullptr;
    TKvButton* btAjustar = nullptr;
    TKvButton* btOK = nullptr;
    QWidget* layPrincipal = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    TKvImage* imgEditor = nullptr;
    QWidget* SelectionArea = nullptr;
    QWidget* grips[8] = {};
    TKvImage* btAjustarImagem = nullptr;
    QFrame* StatusBar1 = nullptr;
    QLabel* lblZoom = nullptr;
    QLabel* lblResolucao = nullptr;
    TKvImage* imgResolucaoOK = nullptr;
    QLabel* lblFila = nullptr;
};
