// The simulator's reading of the console's command texts, written from the
// controller's side: every command shape with its decoded values, the texts
// it refuses, the state behind its query answers and the framing of the line.

#include "CommandFramer.h"
#include "ControllerState.h"
#include "Decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = CommandKind;
using namespace std::chrono_literals;

// n carriage returns, used to pad upload blocks out to their fixed lengths.
std::string crs(std::size_t n)
{
    return std::string(n, '\r');
}

// One decoder expectation: the raw text, the kind it must yield and the meaning line without its
// CR LF.
struct Case {
    std::string command;
    Kind kind;
    std::string meaning;
};

// Built once on first call and shared by later calls; the groups follow the comments inside it,
// ending with refused texts and damaged password blocks.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table{
        // Fixed commands.
        {"PK####", Kind::ReadClock, "Lettura orologio interno"},
        {"P###S9", Kind::GsmSignal, "Test livello segnale GSM"},
        {"PV", Kind::RadioOn, "Radio VHF/LPD attivata"},
        {"P####5", Kind::ResetCounters, "Contatori azzerati"},
        {"P###F1", Kind::VoiceUserCount, "Numero utenti fonia"},
        {"P###11", Kind::ListCount, "Numero utenti lista 1"},
        {"P###41", Kind::ListCount, "Numero utenti lista 4"},
        {"P####*", Kind::UserCheckOff, "Controllo utente escluso"},
        {"P#####", Kind::UserCheckOn, "Controllo utente inserito"},
        {"P###T9", Kind::CameraTest, "Test telecamera"},
        {"P+", Kind::ImageSendTest, "Test invio immagine al server avviato"},
        {"P##1H3", Kind::SdDownload, "Scarico dati da SD card su server FTP avviato"},
        {"PST", Kind::SdStop, "Acquisizione ed estrazione SD card fermate"},
        {"P###X3", Kind::SdFormat, "SD card formattata: dati cancellati"},
        {"PG", Kind::WebPageTest, "Test aggiornamento pagina web avviato"},
        {"P###Q9", Kind::RamTest, "Test RAM interna: OK"},
        {"P###X9", Kind::CancelDiversions, "Deviazioni numero SIM card annullate"},
        {"P##0V9", Kind::Unit, "Unita' di misura: nodi"},
        {"P##1V9", Kind::Unit, "Unita' di misura: m/s"},
        {"P##2V9", Kind::Unit, "Unita' di misura: km/h"},
        {"P##2R9", Kind::Resolution, "Risoluzione webcam: OFF (webcam disattivata)"},
        {"P##1R9", Kind::Resolution, "Risoluzione webcam: 640x480"},
        {"P##0R9", Kind::Resolution, "Risoluzione webcam: 1280x960"},
        // Station settings.
        {"P##D09", Kind::DoubleAlarm, "Doppio allarme SMS mattina e pomeriggio: disattivo"},
        {"P##D19", Kind::DoubleAlarm, "Doppio allarme SMS mattina e pomeriggio: attivo"},
        {"PIN000", Kind::PinChange, "PIN cambiato: 000"},
        {"PIN999", Kind::PinChange, "PIN cambiato: 999"},
        {"P###)9", Kind::FunctionFlags, "Funzioni attive: invio SMS e chiamate, chiamata per liste 1 e 2"},
        {"P### 9", Kind::FunctionFlags, "Funzioni attive: nessuna"},
        {"P###?9", Kind::FunctionFlags,
         "Funzioni attive: invio SMS e chiamate, dati su porta seriale, test dati vento su display, "
         "chiamata per liste 1 e 2, aggiornamento web"},
        {"P###49", Kind::FunctionFlags, "Funzioni attive: test dati vento su display, aggiornamento web"},
        {"PO0905070810", Kind::SetClock, "Orologio impostato: 09:05 del 07/08/2010"},
        {"PO2359311299", Kind::SetClock, "Orologio impostato: 23:59 del 31/12/2099"},
        {"PO0000290224", Kind::SetClock, "Orologio impostato: 00:00 del 29/02/2024"},
        // Alarms.
        {"P##476", Kind::WindThresholds, "Soglie allarme vento: soglia 1 = 4, soglia 2 = 7"},
        {"P##906", Kind::WindThresholds, "Soglie allarme vento: soglia 1 = 9, soglia 2 = 0"},
        {"P##157", Kind::Quadrants, "Quadranti allarme vento: Nord-Ovest, Ovest-Sud, Sud-Est, Est-Nord"},
        {"P##007", Kind::Quadrants, "Quadranti allarme vento: nessuno"},
        {"P##107", Kind::Quadrants, "Quadranti allarme vento: Ovest-Sud, Est-Nord"},
        {"P##105", Kind::AlarmStartHour, "Inizio fascia allarmi: ore 10"},
        {"P##005", Kind::AlarmStartHour, "Inizio fascia allarmi: ore 0"},
        {"P##232", Kind::AlarmEndHour, "Fine fascia allarmi: ore 23"},
        // User lists.
        {"PW13331234567", Kind::AddNumber, "Inserire numero 3331234567 nella lista 1"},
        {"PW4+391234567", Kind::AddNumber, "Inserire numero +391234567 nella lista 4"},
        {"PR21", Kind::RemoveNumber, "Cancellare numero 1 dalla lista 2"},
        {"PS1234", Kind::AddVoiceUser, "Inserire utente fonia 1234"},
        {"PS0", Kind::AddVoiceUser, "Inserire utente fonia 0"},
        {"PC9999", Kind::RemoveVoiceUser, "Cancellare utente fonia 9999"},
        // Web page and server.
        {"P##5K9", Kind::UpdateThreshold, "Soglia vento aggiornamento dati: 5 nodi"},
        {"P##0K9", Kind::UpdateThreshold, "Soglia vento aggiornamento dati: 0 nodi"},
        {std::string("PU\x09\x11") + "1", Kind::SendingWindow, "Fascia oraria invio dati al server: dalle 9 alle 17"},
        {std::string("PU\x00\x17", 4) + "1", Kind::SendingWindow,
         "Fascia oraria invio dati al server: dalle 0 alle 23"},
        {"P##5M3", Kind::WebFrequency, "Frequenza aggiornamento pagina web: ogni 5 minuti"},
        {"P##1M3", Kind::WebFrequency, "Frequenza aggiornamento pagina web: ogni minuto"},
        {"P##lM3", Kind::WebFrequency, "Frequenza aggiornamento pagina web: ogni 60 minuti"},
        {"PC#1N9", Kind::Operator, "Gestore telefonico: TIM"},
        {"PC#4N9", Kind::Operator, "Gestore telefonico: WIND.BIZ"},
        {"PJ", Kind::UploadStart, "Impostazioni server: attendo i blocchi da G1 a G6"},
        {std::string("G12\xC0\xA8\x01\x0A" "Pa", 9), Kind::UploadAddress, "Server: gestore VODAFONE, IP 192.168.1.10"},
        {std::string("G11\x00\x00\x00\x00" "Pa", 9), Kind::UploadAddress, "Server: gestore TIM, IP 0.0.0.0"},
        {"G2utente" + crs(24), Kind::UploadUser, "Server: user name FTP \"utente\""},
        {"G2" + crs(30), Kind::UploadUser, "Server: user name FTP \"\""},
        {"G2" + std::string(29, 'u') + "\r", Kind::UploadUser,
         "Server: user name FTP \"" + std::string(29, 'u') + "\""},
        {"G3segreta!" + crs(11), Kind::UploadPassword, "Server: password ricevuta (8 caratteri)"},
        {"G3" + crs(19), Kind::UploadPassword, "Server: password ricevuta (0 caratteri)"},
        {"G4meteo.example.it" + crs(14), Kind::UploadUrl, "Server: URL sito \"meteo.example.it\""},
        {"G5a" + crs(5), Kind::UploadPhpFile, "Server: nome file PHP \"a\""},
        {"G5" + crs(6), Kind::UploadPhpFile, "Server: nome file PHP \"\""},
        {"G6dati/meteo" + crs(20), Kind::UploadDirectory, "Server: directory primaria \"dati/meteo\""},
        // Webcam, SD card, voice message.
        {"P##1M9", Kind::ImageFrequency, "Frequenza aggiornamento immagine: a ogni connessione"},
        {"P##9M9", Kind::ImageFrequency, "Frequenza aggiornamento immagine: ogni 9 connessioni"},
        {"P##$C9", Kind::Compression, "Compressione immagine: x1"},
        {"P##OC9", Kind::Compression, "Compressione immagine: x44"},
        {"P##0Q3", Kind::DailyTransfer, "Trasferimento automatico dati quotidiano in FTP: disattivato"},
        {"P##12Q3", Kind::DailyTransfer, "Trasferimento automatico dati quotidiano in FTP: attivo, numero email 12"},
        {"PZ00100000###", Kind::VoiceMessage, "Messaggio vocale: direzione in quadranti"},
        {"PZ00000000###", Kind::VoiceMessage, "Messaggio vocale: direzione in gradi"},
        {"PZ11011111###", Kind::VoiceMessage,
         "Messaggio vocale: umidita', spot pubblicitario, direzione in gradi, pressione atmosferica, "
         "pioggia giornaliera, tensione sistema, temperatura max e min, irraggiamento solare"},
        // Service.
        {"P##0A9", Kind::Anemometer, "Tipo anemometro: Peet Bross"},
        {"P##3A9", Kind::Anemometer, "Tipo anemometro: Seriale"},
        {"P##1E3", Kind::BaseFunction, "Funzione base centralina: VK2010"},
        {"P##2E3", Kind::BaseFunction, "Funzione base centralina: Datalogger"},
        {"P##1L9", Kind::PhpLocation, "Posizione file PHP: nella root"},
        {"P##2L9", Kind::PhpLocation, "Posizione file PHP: in una directory"},
        {"PPQ00########", Kind::QnhQfe, "Valore QNH-QFE: 0"},
        {"PPQ99########", Kind::QnhQfe, "Valore QNH-QFE: 99"},
        {"PPQ7########", Kind::QnhQfe, "Valore QNH-QFE: 7"},
        {"P###04", Kind::ClearMemory, "Memoria cancellata: utenti messaggio"},
        {"P###44", Kind::ClearMemory, "Memoria cancellata: utenti ch. lista 4"},
        // Texts the controller cannot read: one line with the bytes in hex.
        {"P##A9", Kind::Unknown, "Comando non riconosciuto: 50 23 23 41 39"},
        {"P##76", Kind::Unknown, "Comando non riconosciuto: 50 23 23 37 36"},
        {"P##995", Kind::Unknown, "Comando non riconosciuto: 50 23 23 39 39 35"},
        {"P##167", Kind::Unknown, "Comando non riconosciuto: 50 23 23 31 36 37"},
        {"PIN", Kind::Unknown, "Comando non riconosciuto: 50 49 4E"},
        {"PIN12a", Kind::Unknown, "Comando non riconosciuto: 50 49 4E 31 32 61"},
        {"PW1", Kind::Unknown, "Comando non riconosciuto: 50 57 31"},
        {"PS", Kind::Unknown, "Comando non riconosciuto: 50 53"},
        {"P##Q3", Kind::Unknown, "Comando non riconosciuto: 50 23 23 51 33"},
        {"P##1A9x", Kind::Unknown, "Comando non riconosciuto: 50 23 23 31 41 39 78"},
        {"PO9:5:07081", Kind::Unknown, "Comando non riconosciuto: 50 4F 39 3A 35 3A 30 37 30 38 31"},
        {std::string("PU\x18\x05") + "1", Kind::Unknown, "Comando non riconosciuto: 50 55 18 05 31"},
        {"P##0M3", Kind::Unknown, "Comando non riconosciuto: 50 23 23 30 4D 33"},
        {"P##3R9", Kind::Unknown, "Comando non riconosciuto: 50 23 23 33 52 39"},
        {"G2utente", Kind::Unknown, "Comando non riconosciuto: 47 32 75 74 65 6E 74 65"},
        {"x\xE9\r", Kind::Unknown, "Comando non riconosciuto: 78 E9 0D"},
        // A damaged password block never shows its bytes.
        {"G3segreta!" + crs(3), Kind::Unknown, "Blocco password G3 non riconosciuto: 13 byte (la password non viene mostrata)"},
        {"G3segreta!", Kind::Unknown, "Blocco password G3 non riconosciuto: 10 byte (la password non viene mostrata)"},
        {"PVPJG12" "G3segreta!", Kind::Unknown,
         "Comando non riconosciuto: 50 56 50 4A 47 31 32 47 33 e altri 8 byte non mostrati (possibile password)"},
    };
    return table;
}

// Upload blocks are recognised only at their full length, padding included: G2, G4 and G6 are 32
// bytes (29 u's plus one CR also make 32), G3 is 21 (2 + 8 + 11, or 2 + 19 when empty) and G5 is
// 8. "G2utente" without its padding is refused like any other text.
TEST(SimulatorDecoder, ReadsEveryCommandShapeWithItsValues)
{
    // One const Decoder serves every case in order; the threshold meanings here carry no unit,
    // whereas ControllerState's answers below add the unit it keeps.
    const Decoder decoder;
    for (const Case& c : cases()) {
        const DecodedCommand d = decoder.decode(c.command);
        // PrintToString escapes control and high bytes, so a failing case names its exact input.
        EXPECT_EQ(d.meaning, c.meaning) << "for " << ::testing::PrintToString(c.command);
        EXPECT_EQ(d.kind, c.kind) << "for " << ::testing::PrintToString(c.command);
    }
}

// The meaning must hold neither the plain text nor its leading bytes in the hex form used for
// refused texts, and the raw text field stays empty.
TEST(SimulatorDecoder, KeepsThePasswordOutOfEveryField)
{
    const Decoder decoder;
    // The full block, a short one, a bare one, one after another command and one after a stray
    // byte. As the table shows, a damaged block is named only by its length (10 + 3 = 13 bytes),
    // and in a mixed text of 17 bytes only the 9 before the password are shown.
    for (const std::string& block : {"G3segreta!" + crs(11), "G3segreta!" + crs(2), std::string("G3segreta!"),
                                     "P##476G3segreta!" + crs(11), std::string("xG3segreta!")}) {
        const DecodedCommand d = decoder.decode(block);
        EXPECT_EQ(d.meaning.find("segreta"), std::string::npos) << d.meaning;
        EXPECT_EQ(d.meaning.find("73 65 67"), std::string::npos) << d.meaning;
        EXPECT_TRUE(d.text.empty());
    }
}

// As the table shows, the layout is PO followed by hour, minute, day, month and a two-digit year
// in the 2000s, so "PO1430070810" is 14:30 on 07/08/2010.
TEST(SimulatorDecoder, ClockSettingCarriesTheCalendarTime)
{
    const DecodedCommand d = Decoder().decode("PO1430070810");
    ASSERT_EQ(d.kind, Kind::SetClock);
    EXPECT_EQ(d.clock.hour, 14);
    EXPECT_EQ(d.clock.minute, 30);
    EXPECT_EQ(d.clock.day, 7);
    EXPECT_EQ(d.clock.month, 8);
    EXPECT_EQ(d.clock.year, 2010);
    // Each refused text breaks one calendar rule: hour 24, minute 60, day 0, day 32 in month 13,
    // 31 April, and 29 February 2023, which is not a leap year; the table accepts 29/02/2024.
    for (const char* bad : {"PO2400070810", "PO1260070810", "PO1430000810", "PO1430321310", "PO1430310410",
                            "PO1430290223"})
        EXPECT_EQ(Decoder().decode(bad).kind, Kind::Unknown) << bad;
}

// Feeds each command through a fresh Decoder into one ControllerState, at t0 unless a later time
// is given; within a test the state remembers every earlier command.
class SimulatorState : public ::testing::Test {
protected:
    std::string answer(const std::string& command, ControllerState::Clock::time_point at)
    {
        return state.answer(Decoder().decode(command), at);
    }
    std::string answer(const std::string& command) { return answer(command, t0); }

    // Starting values behind the query answers: clock 13/12/2026 08:15, GSM level 21, 12 SMS sent
    // and 3 calls.
    static ControllerState::Start start()
    {
        ControllerState::Start s;
        s.clock = {2026, 12, 13, 8, 15};
        s.gsmLevel = 21;
        s.smsSent = 12;
        s.calls = 3;
        return s;
    }

    // A time point 100 hours past the clock's epoch; only differences from it matter. It is
    // declared before state because members are initialised in declaration order and state is
    // built from t0.
    ControllerState::Clock::time_point t0{std::chrono::hours(100)};
    ControllerState state{start(), t0};
};

// The clock advances by whole minutes of elapsed time: 59 s after t0 it still reads 08:15, 61 s
// after it reads 08:16. Set to 23:59 on 31/12/2099 at t0 + 10 s, it reads 00:00 on 01/01/2100 60 s
// later, with day, month and year rolling over together.
TEST_F(SimulatorState, ClockRunsFromItsSettingAndTheQueriesFollowIt)
{
    EXPECT_EQ(answer("PK####"), "Orologio interno: 08:15 del 13/12/2026");
    EXPECT_EQ(answer("PK####", t0 + 59s), "Orologio interno: 08:15 del 13/12/2026");
    EXPECT_EQ(answer("PK####", t0 + 61s), "Orologio interno: 08:16 del 13/12/2026");
    EXPECT_EQ(answer("PO2359311299", t0 + 10s), "Orologio impostato: 23:59 del 31/12/2099");
    EXPECT_EQ(answer("PK####", t0 + 70s), "Orologio interno: 00:00 del 01/01/2100");
    EXPECT_EQ(answer("P###S9"), "Livello segnale GSM: 21 su 31");
}

TEST_F(SimulatorState, CountersResetOnce)
{
    // The first reset reports the starting 12 SMS and 3 calls; the second finds them already zero.
    EXPECT_EQ(answer("P####5"), "Contatori azzerati (erano SMS inviati 12, chiamate 3)");
    EXPECT_EQ(answer("P####5"), "Contatori azzerati (erano SMS inviati 0, chiamate 0)");
}

TEST_F(SimulatorState, ListsCountTheirNumbersAndRefuseDuplicatesAndOverflow)
{
    EXPECT_EQ(answer("P###21"), "Utenti lista 2: 0");
    EXPECT_EQ(answer("PW23331234567"), "Numero 3331234567 inserito in lista 2 (1 numeri)");
    // A duplicate is refused and the count stays 1, while the shorter 333 is accepted as a
    // separate entry.
    EXPECT_EQ(answer("PW23331234567"), "Numero 3331234567 gia' presente in lista 2 (1 numeri)");
    EXPECT_EQ(answer("PW2333"), "Numero 333 inserito in lista 2 (2 numeri)");
    EXPECT_EQ(answer("P###21"), "Utenti lista 2: 2");
    EXPECT_EQ(answer("P###11"), "Utenti lista 1: 0");
    // Removing from a list that lacks the number reports it absent, with that list's count.
    EXPECT_EQ(answer("PR13331234567"), "Numero 3331234567 non presente in lista 1 (0 numeri)");
    EXPECT_EQ(answer("PR2333"), "Numero 333 cancellato da lista 2 (1 numeri)");
    // After the removal list 2 holds one number, so the loop adds 24 distinct ones, 1001 to 1024,
    // to reach kListCapacity, which the next line shows is 25.
    for (int i = state.listSize(2); i < int(ControllerState::kListCapacity); ++i)
        answer("PW2" + std::to_string(1000 + i));
    EXPECT_EQ(answer("P###21"), "Utenti lista 2: 25");
    // A 26th number is refused because the list is full; P###24 then empties list 2 and reports
    // the 25 entries removed.
    EXPECT_EQ(answer("PW21"), "Numero 1 non inserito: lista 2 piena (25 numeri)");
    EXPECT_EQ(answer("P###24"), "Memoria cancellata: utenti SMS lista 2 (25 voci tolte)");
    EXPECT_EQ(answer("P###21"), "Utenti lista 2: 0");

    // Voice users form a separate list with the same insert, count and remove answers, including
    // the report of an absent user.
    EXPECT_EQ(answer("PS1234"), "Utente fonia 1234 inserito in utenti fonia (1 utenti)");
    EXPECT_EQ(answer("P###F1"), "Utenti fonia: 1");
    EXPECT_EQ(answer("PC1234"), "Utente fonia 1234 cancellato da utenti fonia (0 utenti)");
    EXPECT_EQ(answer("PC1234"), "Utente fonia 1234 non presente in utenti fonia (0 utenti)");
}

TEST_F(SimulatorState, ThresholdsCarryTheUnitOfMeasureAndTheCameraItsResolution)
{
    // Before any unit command, thresholds are given in m/s; each V9 command sets the unit for
    // every later threshold answer.
    EXPECT_EQ(answer("P##476"), "Soglie allarme vento: soglia 1 = 4 m/s, soglia 2 = 7 m/s");
    answer("P##2V9");
    EXPECT_EQ(answer("P##906"), "Soglie allarme vento: soglia 1 = 9 km/h, soglia 2 = 0 km/h");
    answer("P##0V9");
    EXPECT_EQ(answer("P##476"), "Soglie allarme vento: soglia 1 = 4 nodi, soglia 2 = 7 nodi");

    // The camera test reports the stored resolution, which starts with the webcam off until P##1R9
    // sets 640x480.
    EXPECT_EQ(answer("P###T9"), "Test telecamera: OK, webcam disattivata");
    answer("P##1R9");
    EXPECT_EQ(answer("P###T9"), "Test telecamera: OK, risoluzione 640x480");
}

TEST(SimulatorFramer, CutsTheUploadByItsBlockLengthsAndTheRestByTheQuietGap)
{
    // 50 ms of quiet ends a command whose length is not known.
    CommandFramer framer(50ms);
    const auto t = CommandFramer::Clock::time_point{} + 1h;
    const std::vector<std::string> upload{
        "PJ", std::string("G12\xC0\xA8\x01\x0A" "Pa", 9), "G2utente" + crs(24), "G3segreta!" + crs(11),
        "G4meteo.example.it" + crs(14), "G5b" + crs(5), "G6" + crs(30)};
    std::string stream;
    for (const std::string& block : upload)
        stream += block;
    // The whole upload in odd-sized pieces, back to back, then a command that
    // only the quiet gap ends.
    stream += "P##476";
    // Every piece carries the same time stamp t, so no quiet gap can separate the blocks.
    for (std::size_t i = 0; i < stream.size(); i += 7)
        framer.feed(std::string_view(stream).substr(i, 7), t);
    // Each upload block is ready at t itself, cut by its known length: PJ at 2 bytes, G1 at 9, G3
    // at 21, and so on.
    for (const std::string& block : upload) {
        ASSERT_TRUE(framer.ready(t));
        EXPECT_EQ(framer.take(t), block);
    }
    // The trailing P##476 has no known length, so it waits for the gap: it is not ready at 49 ms,
    // has 50 - 20 = 30 ms left at 20 ms and is ready at 50 ms.
    EXPECT_FALSE(framer.ready(t + 49ms));
    EXPECT_EQ(framer.msUntilReady(t + 20ms), 30);
    ASSERT_TRUE(framer.ready(t + 50ms));
    EXPECT_EQ(framer.take(t + 50ms), "P##476");
    // -1 means nothing is pending.
    EXPECT_EQ(framer.msUntilReady(t + 50ms), -1);
}

TEST(SimulatorFramer, AShortBlockEndsAtTheLongerBlockGapAndOtherTextsAreNotCutEarly)
{
    // A 50 ms quiet gap and a 500 ms block gap; the middle argument plays no part in this test.
    CommandFramer framer(50ms, 4096, 500ms);
    const auto t = CommandFramer::Clock::time_point{} + 1h;
    // A block whose carriage returns are late waits for them.
    framer.feed("G5a\r\r", t);
    // With five of its eight bytes, the G5 block ignores the 50 ms gap and is still waiting at 400
    // ms; the three late CRs complete it.
    EXPECT_FALSE(framer.ready(t + 400ms));
    framer.feed("\r\r\r", t + 400ms);
    EXPECT_EQ(framer.take(t + 400ms), "G5a" + crs(5));
    // One that never completes ends after the block gap.
    framer.feed("G2ab", t);
    EXPECT_FALSE(framer.ready(t + 499ms));
    // 500 - 100 = 400 ms remain at 100 ms.
    EXPECT_EQ(framer.msUntilReady(t + 100ms), 400);
    EXPECT_EQ(framer.take(t + 500ms), "G2ab");
    // An ordinary command is not cut when its bytes arrive, even though it is already a complete
    // list insert; it ends only after the 50 ms gap.
    framer.feed("PW13331234567", t);
    EXPECT_FALSE(framer.ready(t));
    EXPECT_EQ(framer.take(t + 50ms), "PW13331234567");
    // "PJ" arriving in two pieces is ready as soon as the J comes, with no gap.
    framer.feed("P", t);
    framer.feed("J", t);
    EXPECT_TRUE(framer.ready(t));
    EXPECT_EQ(framer.take(t), "PJ");
}

} // namespace
