// Built-in interface strings and the system language.
#include "shared/core/gk_l10n.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "shared/core/gk_ascii.h"

namespace {

// One process-wide value; atomic so a text drawn on another thread never
// races with the main thread switching languages.
std::atomic<int32_t> g_lang{0};

// A row's position is the language index used throughout this code, and g_strings must keep its
// rows in the same order. Moving a row here without moving its strings would show one language's
// name over another's text.
struct LanguageRow {
    const char *name;
    // Write these in lower case: the lookup lowers the letters of the locale but compares the
    // prefixes as they stand, so an upper-case one would never match.
    const char *prefixes[3];  // two-letter locale prefixes; unused slots null
};

// This table's own order; index 0 also takes every unknown locale.
constexpr LanguageRow k_languages[GK_L10N_LANGUAGE_COUNT] = {
    {"English", {"en", nullptr, nullptr}},
    {"Svenska", {"sv", nullptr, nullptr}},
    {"Deutsch", {"de", nullptr, nullptr}},
    {"Français", {"fr", nullptr, nullptr}},
    {"Español", {"es", nullptr, nullptr}},
    {"Italiano", {"it", nullptr, nullptr}},
    {"Português", {"pt", nullptr, nullptr}},
    {"Nederlands", {"nl", nullptr, nullptr}},
    {"Polski", {"pl", nullptr, nullptr}},
    {"Čeština", {"cs", nullptr, nullptr}},
    {"Русский", {"ru", nullptr, nullptr}},
    {"日本語", {"ja", nullptr, nullptr}},
    {"한국어", {"ko", nullptr, nullptr}},
    {"简体中文", {"zh", nullptr, nullptr}},
    {"Dansk", {"da", nullptr, nullptr}},
    {"Norsk", {"nb", "nn", "no"}},
    {"Suomi", {"fi", nullptr, nullptr}},
    {"Magyar", {"hu", nullptr, nullptr}},
    {"Türkçe", {"tr", nullptr, nullptr}},
    {"Bahasa Indonesia", {"id", nullptr, nullptr}},
};

// Keys: 0 play, 1 settings, 2 extras, 3 quit, 4 select game, 5-7 new game
// variants, 8 continue, 9 coming soon, 10 back, 11-15 settings tabs, 16-23
// extras, 24 language, 25 auto, 26 on, 27 off. Keys 0-4 are capitals where
// the script has them.
constexpr const char *g_strings[GK_L10N_LANGUAGE_COUNT][GK_L10N_KEY_COUNT] = {
    {"PLAY", "SETTINGS", "EXTRAS", "QUIT", "SELECT GAME", "New Game (Original)",
     "New Game (10x Upscale)", "New Game (Modern Graphics)", "Continue Saved Game", "Coming soon",
     "Back", "Display", "Video", "Audio", "Controls", "Accessibility", "Museum of Lore",
     "Manual / Docs", "Bestiary", "Spell Reference", "Map Viewer", "Item Encyclopedia",
     "Changelog", "Screenshot Gallery", "Language", "Auto", "On", "Off"},
    {"SPELA", "INSTÄLLNINGAR", "EXTRA", "AVSLUTA", "VÄLJ SPEL", "Nytt spel (original)",
     "Nytt spel (10x uppskalning)", "Nytt spel (modern grafik)", "Fortsätt sparat spel",
     "Kommer snart", "Tillbaka", "Skärm", "Video", "Ljud", "Kontroller", "Tillgänglighet",
     "Kunskapsmuseum", "Manual / dokument", "Bestiarium", "Trollformler", "Kartvisare",
     "Föremålsuppslagsverk", "Ändringslogg", "Skärmbildsgalleri", "Språk", "Automatiskt", "På",
     "Av"},
    {"SPIELEN", "EINSTELLUNGEN", "EXTRAS", "BEENDEN", "SPIEL WÄHLEN", "Neues Spiel (Original)",
     "Neues Spiel (10x hochskaliert)", "Neues Spiel (moderne Grafik)",
     "Gespeichertes Spiel fortsetzen", "Demnächst", "Zurück", "Anzeige", "Video", "Audio",
     "Steuerung", "Barrierefreiheit", "Museum der Überlieferung", "Handbuch / Doku", "Bestiarium",
     "Zauberverzeichnis", "Kartenansicht", "Gegenstandslexikon", "Änderungsprotokoll",
     "Screenshot-Galerie", "Sprache", "Automatisch", "Ein", "Aus"},
    {"JOUER", "PARAMÈTRES", "EXTRAS", "QUITTER", "CHOISIR UN JEU", "Nouvelle partie (original)",
     "Nouvelle partie (agrandissement x10)", "Nouvelle partie (graphismes modernes)",
     "Continuer la partie sauvegardée", "Bientôt disponible", "Retour", "Affichage", "Vidéo",
     "Audio", "Commandes", "Accessibilité", "Musée du savoir", "Manuel / docs", "Bestiaire",
     "Référence des sorts", "Visionneuse de cartes", "Encyclopédie des objets",
     "Journal des modifications", "Galerie de captures", "Langue", "Automatique", "Activé",
     "Désactivé"},
    {"JUGAR", "AJUSTES", "EXTRAS", "SALIR", "ELEGIR JUEGO", "Nueva partida (original)",
     "Nueva partida (escalado 10x)", "Nueva partida (gráficos modernos)",
     "Continuar partida guardada", "Próximamente", "Volver", "Pantalla", "Vídeo", "Audio",
     "Controles", "Accesibilidad", "Museo del saber", "Manual / documentos", "Bestiario",
     "Referencia de hechizos", "Visor de mapas", "Enciclopedia de objetos", "Registro de cambios",
     "Galería de capturas", "Idioma", "Automático", "Activado", "Desactivado"},
    {"GIOCA", "IMPOSTAZIONI", "EXTRA", "ESCI", "SCEGLI GIOCO", "Nuova partita (originale)",
     "Nuova partita (ingrandimento 10x)", "Nuova partita (grafica moderna)",
     "Continua partita salvata", "Prossimamente", "Indietro", "Schermo", "Video", "Audio",
     "Controlli", "Accessibilità", "Museo del sapere", "Manuale / documenti", "Bestiario",
     "Prontuario degli incantesimi", "Visualizzatore mappe", "Enciclopedia degli oggetti",
     "Registro modifiche", "Galleria screenshot", "Lingua", "Automatico", "Attivo", "Disattivo"},
    {"JOGAR", "CONFIGURAÇÕES", "EXTRAS", "SAIR", "ESCOLHER JOGO", "Novo jogo (original)",
     "Novo jogo (ampliação 10x)", "Novo jogo (gráficos modernos)", "Continuar jogo salvo",
     "Em breve", "Voltar", "Tela", "Vídeo", "Áudio", "Controles", "Acessibilidade",
     "Museu do saber", "Manual / documentos", "Bestiário", "Referência de feitiços",
     "Visualizador de mapas", "Enciclopédia de itens", "Registro de alterações",
     "Galeria de capturas", "Idioma", "Automático", "Ligado", "Desligado"},
    {"SPELEN", "INSTELLINGEN", "EXTRA'S", "AFSLUITEN", "KIES SPEL", "Nieuw spel (origineel)",
     "Nieuw spel (10x opgeschaald)", "Nieuw spel (moderne graphics)",
     "Opgeslagen spel voortzetten", "Binnenkort", "Terug", "Beeldscherm", "Video", "Audio",
     "Besturing", "Toegankelijkheid", "Museum van kennis", "Handleiding / documentatie",
     "Bestiarium", "Spreukenoverzicht", "Kaartweergave", "Voorwerpenencyclopedie",
     "Wijzigingslogboek", "Schermafbeeldingengalerij", "Taal", "Automatisch", "Aan", "Uit"},
    {"GRAJ", "USTAWIENIA", "DODATKI", "WYJDŹ", "WYBIERZ GRĘ", "Nowa gra (oryginał)",
     "Nowa gra (skalowanie 10x)", "Nowa gra (nowoczesna grafika)", "Kontynuuj zapisaną grę",
     "Wkrótce", "Wstecz", "Ekran", "Wideo", "Dźwięk", "Sterowanie", "Dostępność",
     "Muzeum wiedzy", "Instrukcja / dokumentacja", "Bestiariusz", "Spis zaklęć",
     "Przeglądarka map", "Encyklopedia przedmiotów", "Lista zmian", "Galeria zrzutów ekranu",
     "Język", "Automatycznie", "Włączone", "Wyłączone"},
    {"HRÁT", "NASTAVENÍ", "EXTRA", "KONEC", "VYBRAT HRU", "Nová hra (originál)",
     "Nová hra (zvětšení 10x)", "Nová hra (moderní grafika)", "Pokračovat v uložené hře",
     "Již brzy", "Zpět", "Zobrazení", "Video", "Zvuk", "Ovládání", "Přístupnost",
     "Muzeum vědění", "Příručka / dokumentace", "Bestiář", "Přehled kouzel", "Prohlížeč map",
     "Encyklopedie předmětů", "Seznam změn", "Galerie snímků obrazovky", "Jazyk", "Automaticky",
     "Zapnuto", "Vypnuto"},
    {"ИГРАТЬ", "НАСТРОЙКИ", "ДОПОЛНИТЕЛЬНО", "ВЫХОД", "ВЫБОР ИГРЫ", "Новая игра (оригинал)",
     "Новая игра (масштаб 10x)", "Новая игра (современная графика)",
     "Продолжить сохранённую игру", "Скоро", "Назад", "Экран", "Видео", "Звук", "Управление",
     "Специальные возможности", "Музей преданий", "Руководство / документация", "Бестиарий",
     "Справочник заклинаний", "Просмотр карт", "Энциклопедия предметов", "Список изменений",
     "Галерея снимков экрана", "Язык", "Авто", "Вкл", "Выкл"},
    {"プレイ", "設定", "エクストラ", "終了", "ゲーム選択", "ニューゲーム（オリジナル）",
     "ニューゲーム（10倍拡大）", "ニューゲーム（モダングラフィック）", "セーブデータから続ける",
     "近日公開", "戻る", "ディスプレイ", "ビデオ", "オーディオ", "操作", "アクセシビリティ",
     "伝承博物館", "マニュアル / 資料", "モンスター図鑑", "呪文リファレンス", "マップビューア",
     "アイテム事典", "更新履歴", "スクリーンショットギャラリー", "言語", "自動", "オン", "オフ"},
    {"플레이", "설정", "부가 기능", "종료", "게임 선택", "새 게임 (오리지널)",
     "새 게임 (10배 확대)", "새 게임 (현대 그래픽)", "저장된 게임 계속", "출시 예정", "뒤로",
     "디스플레이", "비디오", "오디오", "조작", "접근성", "전승 박물관", "매뉴얼 / 문서",
     "몬스터 도감", "주문 참고서", "지도 보기", "아이템 백과사전", "변경 내역", "스크린샷 갤러리",
     "언어", "자동", "켜기", "끄기"},
    {"开始游戏", "设置", "附加内容", "退出", "选择游戏", "新游戏（原版）", "新游戏（10倍放大）",
     "新游戏（现代画面）", "继续已存游戏", "即将推出", "返回", "显示", "视频", "音频", "操作",
     "辅助功能", "传说博物馆", "手册 / 文档", "怪物图鉴", "法术参考", "地图查看器", "物品百科",
     "更新日志", "截图画廊", "语言", "自动", "开", "关"},
    {"SPIL", "INDSTILLINGER", "EKSTRA", "AFSLUT", "VÆLG SPIL", "Nyt spil (original)",
     "Nyt spil (10x opskalering)", "Nyt spil (moderne grafik)", "Fortsæt gemt spil",
     "Kommer snart", "Tilbage", "Skærm", "Video", "Lyd", "Styring", "Tilgængelighed",
     "Vidensmuseum", "Manual / dokumentation", "Bestiarium", "Besværgelsesoversigt", "Kortviser",
     "Genstandsleksikon", "Ændringslog", "Skærmbilledgalleri", "Sprog", "Automatisk", "Til",
     "Fra"},
    {"SPILL", "INNSTILLINGER", "EKSTRA", "AVSLUTT", "VELG SPILL", "Nytt spill (original)",
     "Nytt spill (10x oppskalering)", "Nytt spill (moderne grafikk)", "Fortsett lagret spill",
     "Kommer snart", "Tilbake", "Skjerm", "Video", "Lyd", "Kontroller", "Tilgjengelighet",
     "Kunnskapsmuseum", "Manual / dokumentasjon", "Bestiarium", "Trylleformeloversikt",
     "Kartvisning", "Gjenstandsleksikon", "Endringslogg", "Skjermbildegalleri", "Språk",
     "Automatisk", "På", "Av"},
    {"PELAA", "ASETUKSET", "LISÄT", "LOPETA", "VALITSE PELI", "Uusi peli (alkuperäinen)",
     "Uusi peli (10x skaalaus)", "Uusi peli (moderni grafiikka)", "Jatka tallennettua peliä",
     "Tulossa pian", "Takaisin", "Näyttö", "Video", "Ääni", "Ohjaimet", "Saavutettavuus",
     "Tarumuseo", "Käyttöohje / dokumentit", "Bestiaario", "Loitsuhakemisto", "Karttaselain",
     "Esinetietosanakirja", "Muutosloki", "Kuvakaappausgalleria", "Kieli", "Automaattinen",
     "Päällä", "Pois"},
    {"JÁTÉK", "BEÁLLÍTÁSOK", "EXTRÁK", "KILÉPÉS", "JÁTÉK VÁLASZTÁSA", "Új játék (eredeti)",
     "Új játék (10x nagyítás)", "Új játék (modern grafika)", "Mentett játék folytatása",
     "Hamarosan", "Vissza", "Megjelenítés", "Videó", "Hang", "Irányítás", "Akadálymentesség",
     "A tudás múzeuma", "Kézikönyv / dokumentáció", "Bestiárium", "Varázslatok tára",
     "Térképnézegető", "Tárgyenciklopédia", "Változásnapló", "Képernyőkép-galéria", "Nyelv",
     "Automatikus", "Be", "Ki"},
    {"OYNA", "AYARLAR", "EKSTRALAR", "ÇIKIŞ", "OYUN SEÇ", "Yeni oyun (orijinal)",
     "Yeni oyun (10x büyütme)", "Yeni oyun (modern grafikler)", "Kayıtlı oyuna devam et",
     "Yakında", "Geri", "Ekran", "Video", "Ses", "Kontroller", "Erişilebilirlik",
     "Bilgi müzesi", "Kılavuz / belgeler", "Canavar rehberi", "Büyü başvurusu",
     "Harita görüntüleyici", "Eşya ansiklopedisi", "Değişiklik günlüğü",
     "Ekran görüntüsü galerisi", "Dil", "Otomatik", "Açık", "Kapalı"},
    {"MAIN", "PENGATURAN", "EKSTRA", "KELUAR", "PILIH GAME", "Game baru (asli)",
     "Game baru (perbesaran 10x)", "Game baru (grafis modern)", "Lanjutkan game tersimpan",
     "Segera hadir", "Kembali", "Tampilan", "Video", "Audio", "Kontrol", "Aksesibilitas",
     "Museum pengetahuan", "Manual / dokumen", "Bestiari", "Referensi mantra", "Penampil peta",
     "Ensiklopedia item", "Log perubahan", "Galeri tangkapan layar", "Bahasa", "Otomatis",
     "Aktif", "Nonaktif"},
};

// "C" and "POSIX", also with a codeset or modifier ("C.UTF-8"), name no
// language and must not hide a real one further down the list.
bool is_neutral_locale(const char *s, size_t len) {
    // The text is bounded by len, not by a terminator, because it may be one entry inside a
    // colon-separated list. The word has to be followed by the end of the entry, a dot or an at
    // sign: "C.UTF-8" passes with w = 1 because s[1] is a dot, while "CS_CZ" fails because s[1] is
    // "S". s[w] is looked at only when len is greater than w.
    auto is = [&](const char *word) {
        size_t w = std::strlen(word);
        return len >= w && std::strncmp(s, word, w) == 0 &&
               (len == w || s[w] == '.' || s[w] == '@');
    };
    return is("C") || is("POSIX");
}

// Copies the locale into the 64-byte buffer the language is read from.
void take_locale(char (&buf)[64], const char *s, size_t len) {
    // A longer name is cut to 63 bytes. That loses nothing the lookup needs, since it reads just
    // the first two characters.
    if (len >= sizeof buf) len = sizeof buf - 1;
    std::memcpy(buf, s, len);
    // Callers pass a non-empty entry, so buf[0] becomes non-zero here; the detection code relies
    // on that as its sign that a locale was found.
    buf[len] = '\0';
}

}  // namespace

// An index outside the table leaves the current language as it was, yet the argument is returned
// either way. Ask gk_l10n_get_language for the language really in effect.
int32_t gk_l10n_set_language(int32_t index) {
    // The unsigned cast folds both range checks into one: -1 becomes 4294967295 and fails. This is
    // the only place that stores to g_lang after its start value of 0, so the stored index is
    // within the table at all times, and gk_l10n_get depends on that.
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(GK_L10N_LANGUAGE_COUNT))
        g_lang.store(index, std::memory_order_relaxed);
    return index;
}

// Relaxed order is enough because the index is the whole message: the tables it selects from are
// constants, so no other data has to become visible along with it.
int32_t gk_l10n_get_language(void) { return g_lang.load(std::memory_order_relaxed); }

// The result points to constant storage, so it must not be freed and stays valid after a language
// switch. A caller that keeps the pointer keeps the old language's text, so fetch it again after a
// change.
const char *gk_l10n_get(int32_t key) {
    if (static_cast<uint32_t>(key) >= static_cast<uint32_t>(GK_L10N_KEY_COUNT)) return "???";
    // The language is loaded once per call and used as a row without a check here, which is sound
    // because the setter refuses indexes outside the table.
    const char *text = g_strings[gk_l10n_get_language()][key];
    // A row with fewer strings than keys has null pointers in its remaining slots. A key appended
    // only to the English row therefore shows the English text in the other languages. Row 0 is
    // the last resort and is not checked itself, so it needs a string for each key.
    return (text && text[0]) ? text : g_strings[0][key];
}

// The name is written in the language it names and does not depend on the current setting, so a
// selection list can be built by walking the indexes.
const char *gk_l10n_language_name(int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(GK_L10N_LANGUAGE_COUNT)) return "???";
    return k_languages[index].name;
}

// Only the first two letters decide; region, codeset and modifier are ignored. "sv_SE.UTF-8" gives
// "sv" and index 1, "PT_br" gives "pt" and index 6, and "nn_NO" matches the second prefix of row
// 15.
int32_t gk_l10n_language_from_locale(const char *locale) {
    // The tests run left to right, so locale[1] is read only when locale[0] is not the terminator.
    // Null, empty and one-letter input all give index 0.
    if (!locale || !locale[0] || !locale[1]) return 0;
    // The cast to unsigned char keeps bytes above 127 from reaching the helper as negative numbers
    // where char is signed.
    char a = static_cast<char>(gk_ascii_lower((unsigned char)locale[0]));
    char b = static_cast<char>(gk_ascii_lower((unsigned char)locale[1]));
    for (int32_t i = 0; i < GK_L10N_LANGUAGE_COUNT; ++i) {
        for (const char *prefix : k_languages[i].prefixes) {
            // Most rows use one prefix slot, so the null test has to come before the slot is read.
            // The first match in table order wins, which means a prefix repeated in a later row
            // would never be reached.
            if (prefix && prefix[0] == a && prefix[1] == b) return i;
        }
    }
    return 0;
}

// Takes the first entry that names a language, from LANGUAGE and then from the three locale
// variables, and maps it to an index. That first entry decides even when the table has no row for
// it, in which case the result is 0. Nothing is stored here; the current language stays as it is.
int32_t gk_l10n_detect_system_language(void) {
    char buf[64];
    buf[0] = '\0';
    // LANGUAGE is the user's ordered list of preferred languages.
    if (const char *list = std::getenv("LANGUAGE")) {
        // For "C::sv_SE:de" the first round skips the neutral "C", the second meets an empty entry
        // of length 0, and the third copies "sv_SE" and so ends the loop; "de" is not looked at.
        const char *p = list;
        while (*p && !buf[0]) {
            size_t len = std::strcspn(p, ":");
            if (len > 0 && !is_neutral_locale(p, len)) take_locale(buf, p, len);
            p += len;
            // Stepping over the colon is what moves the loop past an empty entry. At the end of
            // the list there is no colon, so p stays on the terminator and the loop stops.
            if (*p == ':') ++p;
        }
    }
    // The order is that of POSIX precedence, with LC_ALL first, but a neutral value falls through
    // to the next variable: LC_ALL of "C" with LANG of "de_DE.UTF-8" gives German, index 2.
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A locale found in LANGUAGE or an earlier variable ends the search, so a later one cannot
        // overwrite it.
        if (buf[0]) break;
        const char *v = std::getenv(var);
        // A variable set to the empty string counts as unset.
        if (!v || !v[0]) continue;
        size_t len = std::strlen(v);
        if (!is_neutral_locale(v, len)) take_locale(buf, v, len);
    }
    return buf[0] ? gk_l10n_language_from_locale(buf) : 0;
}

// Asset languages have their own numbering: 0 is the default, 1 German and 2 French. The other
// interface languages, Swedish at index 1 among them, get 0, so an interface index must not be
// used as an asset index directly. The constants 2 and 3 are row positions in k_languages and have
// to change if those rows move.
int32_t gk_l10n_to_asset_language(int32_t index) {
    if (index == 2) return 1;  // German
    if (index == 3) return 2;  // French
    return 0;
}

// Replaces whatever language was set before, so a saved choice has to be applied after this call.
// The detected index is either a table row or 0, so the setter accepts it and the returned value
// is the one in effect. The environment is read without a lock; no other thread should be changing
// it meanwhile.
int32_t gk_l10n_init_from_system(void) {
    int32_t lang = gk_l10n_detect_system_language();
    gk_l10n_set_language(lang);
    return lang;
}
