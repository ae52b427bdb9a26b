#pragma once
// Shoot-folder intake: a folder of photos named after the product and the colour, placed on the
// catalogue's variants. A file name (without extension, case and accents ignored) reads
// REF SEP VARIANT [SEP SHOT], SEP being '_', '-', '.' or a blank (runs count once), VARIANT the
// variant's code or its ERP colour description, SHOT an optional number (1 or none: the variant
// photo). Pictures follow the rules of a single import: 1200 x 900 as it is, another 4:3 size
// fitted on white without enlarging as the editor fits it, JPEG and thumbnail rules, the same
// statement. Decoding, fitting and encoding run on every core; the writes run in file order on
// the caller's thread, one transaction each, so a file is stored whole or not at all. At most a
// few files are held at a time, whatever the folder's size.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class TdmExterno;
class TdmGlobal;
class QImage;

namespace ImportarPasta {

enum class TResultado {
    Pendente,                  // matched, picture not read yet
    Colocada,                  // 1200 x 900 as it is
    Ajustada,                  // another 4:3 size, fitted into 1200 x 900
    PrecisaCorte,              // another aspect: needs a person in the editor
    NaoPrincipal,              // a shot other than 1
    ReferenciaDesconhecida,    // no such reference in the catalogue
    PadronizacaoDesconhecida,  // the reference has no such variant
    NaoImagem,                 // the reader refused it (Motivo says why)
    Conflito,                  // two files for one variant: neither is stored
    Ignorada,                  // not a picture file, or not a file at all (Motivo says what)
    SemPermissao,              // a picture file that cannot be opened for reading
    Falhou,                    // storing it failed (Motivo): nothing of it was stored
    NaoImportada,              // the run was cancelled before it
};

struct TArquivo {
    QString Caminho;  // full path
    QString Nome;     // file name
    QString Referencia, Padronizacao, Cor;
    int Foto = 0;            // shot number; 0 when the name has none
    bool Substitui = false;  // the variant already has a photo
    bool Primeira = false;   // the first variant of its reference in code order
    QSize Tamanho;
    TResultado Resultado = TResultado::Pendente;
    QString Motivo;
};

// What the names are matched against: the catalogue's references and variants, with the ERP's
// colour descriptions of the references concerned.
struct TVariante {
    QString Codigo, Cor;
    bool TemFoto = false;
};
struct TMapa {
    QHash<QString, QString> Referencias;         // key of the code -> code
    QHash<QString, QList<TVariante>> Variantes;  // code -> its variants
};

// Upper case without accents, each run of separators one blank, no blanks at the ends.
QString Chave(const QString& Texto);
// File types taken as pictures (by extension); any other file is ignored.
bool TipoImagem(const QString& Nome);
// Aspect 4:3 within 1 %.
bool Proporcao43(QSize Tamanho);

// The catalogue's references and variants, and the ERP colours of the references the names
// can start with.
TMapa CarregarMapa(TdmGlobal& Global, TdmExterno& Externo, const QStringList& Nomes);
// Every entry of a folder (hidden ones, subfolders, links and special files included; nothing
// below it), in name order. Throws when it cannot be read.
QStringList ArquivosDaPasta(const QString& Pasta);
// What an entry is, seen without reading it: Pendente for a file to read (or a link to one inside
// its folder), Ignorada with Motivo for a folder, a FIFO, a socket, a device, a link that leaves
// the folder (never followed), a link loop or a broken link, SemPermissao for a file that cannot
// be opened. Never opens anything but a plain file, so a FIFO cannot hold the caller.
TResultado ClassificarEntrada(const QString& Caminho, QString& Motivo);
// Matches each file by its name alone; conflicts are marked. Only entries are classified
// (ClassificarEntrada); no picture is read.
QList<TArquivo> Relacionar(const TMapa& Mapa, const QStringList& Caminhos);
// CarregarMapa + Relacionar on the given files.
QList<TArquivo> Relacionar(TdmGlobal& Global, TdmExterno& Externo, const QStringList& Caminhos);

// The photo and thumbnail of a 1200 x 900 picture by the JPEG and thumbnail rules.
struct TCodificada {
    QByteArray Foto, Thumb;
};

struct TOpcoes {
    bool Gravar = true;  // false: read and classify only (dry run, review)
    // After each file is settled, in file order; false cancels the run (what was stored stays).
    std::function<bool(int Feitos, int Total, const TArquivo& Arquivo)> Progresso;
    // Called right after a file's photo was stored, with what was stored.
    std::function<void(const TArquivo& Arquivo, const TCodificada& Codificada)> Gravada;
    // Called every few milliseconds while the next file is still being prepared.
    std::function<void()> Aguardando;
    // Asked while a file is prepared and before each write: true stops the run there, as a
    // cancel does (for a signal). A write it finds running ends first (or is rolled back, when
    // the database refuses it as interrupted).
    std::function<bool()> Interromper;
    int Threads = 0;  // 0: one per core
};
// Why a run ended before its last file.
enum class TParada {
    Nenhuma,
    Cancelada,       // Progresso answered false
    Interrompida,    // Interromper answered true, or the database refused a write as interrupted
    ConexaoPerdida,  // the server went away: the run stops at the first write that finds it gone
};
struct TFim {
    TParada Parada = TParada::Nenhuma;
    QString Mensagem;  // ConexaoPerdida: what happened, in Portuguese
    QString Detalhe;   // ConexaoPerdida: the driver's text
};
// How an error bears on a run, by its kind (TErroBanco::Tipo): one file's failure, a stop asked
// for, a server gone, or a variant row another connection held longer than a write may wait.
// SemConexao: the failure left the connection closed (found gone and not opened again), which
// is a server gone whatever the driver said.
enum class TFalhaBanco { Arquivo, Interrompida, ConexaoPerdida, Bloqueio };
TFalhaBanco ClassificarFalha(const std::exception& Erro, bool SemConexao = false);

// Reads, classifies and (Gravar) stores every file still Pendente, Colocada or Ajustada; the
// others are left as they are. A write that fails leaves its file Falhou and the run goes on,
// except a lost connection, which stops it. Returns false when stopped (Fim says why); the files
// not reached then read NaoImportada (their earlier outcome when not storing), and so does a file
// whose write was interrupted and rolled back.
bool Executar(TdmGlobal& Global, QList<TArquivo>& Arquivos, const TOpcoes& Opcoes = {}, TFim* Fim = nullptr);

TCodificada Codificar(const QImage& Foto);
// A picture of another size fitted into 1200 x 900 on white without enlarging, as the editor's
// crop of the whole picture fits it.
QImage Ajustar(const QImage& Imagem);
// Stores an encoded picture on a variant (the single import's statement).
void Gravar(TdmGlobal& Global, const TArquivo& Arquivo, const TCodificada& Codificada);

// "REF / VARIANT - COLOUR" (empty when not matched), the outcome in words, the report line and
// the summary of a list.
QString Destino(const TArquivo& Arquivo);
QString Texto(const TArquivo& Arquivo);
// One physical line whatever the names hold: control characters are shown escaped (Visivel).
QString Linha(const TArquivo& Arquivo);
QString Resumo(const QList<TArquivo>& Arquivos, bool Simulacao);
bool Colocavel(TResultado Resultado);
// A text safe to print on a terminal: control and formatting characters (newlines, ESC, BEL,
// bidirectional overrides, line separators) as escapes (\n, \r, \t, \x1b, \u202e), and the
// backslash doubled so that an escape cannot be faked.
QString Visivel(const QString& Texto);
// A byte of a name that is not UTF-8 is kept as a lone surrogate U+DC80..U+DCFF, so the entry
// can still be listed and shown (Visivel prints it as \xHH); it cannot be opened by that name.
bool ByteBruto(QChar c);

}  // namespace ImportarPasta
