#pragma once
// Settings of one installation that are not the user's business and never live in code: the four
// database passwords chosen by Parametros.ini's Chave, the constants that unscramble the stored
// ERP location, the two position lists of the password form, and the update server.
// They are read from "Instalacao.ini" next to the executable; a missing file or key gives safe
// defaults (empty passwords, no update server).
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

struct TPosicaoSenha {
    bool DoUsuario = false;  // false: from the padded password; true: from the padded user name
    int Posicao = 1;         // 1..10
};
using TListaPosicoes = std::array<TPosicaoSenha, 30>;

class TInstalacao {
public:
    static constexpr const char* NomeArquivo = "Instalacao.ini";

    // Reads DIR/Instalacao.ini.
    static TInstalacao Ler(const QString& dir);
    // Writes a complete file with the given values (used when an installation is created), in one
    // step and readable by its owner only. Throws std::runtime_error when it cannot be written; a
    // file it created is then removed.
    void Gravar(const QString& dir) const;

    std::array<QString, 4> Senhas;  // password entries 1..4
    std::int32_t StartKey = 0, MultKey = 0, AddKey = 0;
    TListaPosicoes ListaA, ListaB;
    QString ServidorAtualizacao;  // e.g. "https://host"; empty: no version check
    // Time-out of each update request. Read from the file within 1 to 30 s; missing, zero or
    // negative gives 4 s.
    static constexpr int TempoLimitePadraoMs = 4000, TempoLimiteMinimoMs = 1000, TempoLimiteMaximoMs = 30000;
    int TempoLimiteMs = TempoLimitePadraoMs;
    QString Sha256Atualizacao;  // expected digest of the downloaded program, when known

    // Password selected by a Chave value: entries 1..4, anything else the empty text.
    QString SenhaPorChave(int chave) const;

    static TListaPosicoes ListaPadraoA();
    static TListaPosicoes ListaPadraoB();
    // "P1,U1,P2,..." <-> list; invalid text gives false.
    static bool LerLista(const QString& texto, TListaPosicoes* lista);
    static QString EscreverLista(const TListaPosicoes& lista);
};
