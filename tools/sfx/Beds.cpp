// The backing tracks. They share the band and the key (D minor) and grow tenser up the ladder:
// the calm bed at 92 BPM stays on plain diatonic chords with a quarter-note bass; the medium bed
// at 104 BPM adds an eighth-note pulse, a plucked sixteenth ostinato and flat-six colour; the
// tense bed at 124 BPM drives sixteenth bass over a D pedal with semitone clashes and lifts
// everything a semitone for its last third. Each bed changes its layers every 4 bars.
#include "Pieces.h"
#include "Score.h"

namespace zv::sfx::pieces {

namespace {

// Chords as "BASS : VOICING".
const char* const kDm = "D2 : D3 F3 A3 D4";
const char* const kDm9 = "D2 : D3 F3 A3 E4";
const char* const kBb = "Bb1 : Bb2 F3 Bb3 D4";
const char* const kBbMaj7 = "Bb1 : Bb2 F3 A3 D4";
const char* const kF = "F2 : C3 F3 A3 C4";
const char* const kC = "C2 : C3 G3 C4 E4";
const char* const kGm = "G1 : G2 D3 G3 Bb3";
const char* const kGm9 = "G1 : G2 Bb2 D3 F3 A3";
const char* const kA = "A1 : A2 E3 A3 C#4";
const char* const kA7 = "A1 : A2 E3 G3 C#4";
const char* const kEbMaj7 = "Eb2 : Eb3 G3 Bb3 D4";
const char* const kEb = "Eb2 : Eb3 G3 Bb3 Eb4";
const char* const kCsDim = "C#2 : C#3 E3 G3 Bb3";
// Over a D pedal.
const char* const kPedDm = "D2 : D3 F3 A3";
const char* const kPedEb = "D2 : Eb3 G3 Bb3";
const char* const kPedDim = "D2 : C#3 E3 G3 Bb3";
const char* const kPedHalfDim = "D2 : E3 G3 Bb3";
const char* const kPedA = "D2 : C#3 E3 G3 A3";

// The game's motif, D A F E, and its answers.
const char* const kMotifA =
    "D5/.5 A4/.5 F5/1 E5/2 | D5/1 F5/.5 G5/.5 F5/2 | A5/.5 G5/.5 F5/1 C5/2 | E5/1 G5/1 E5/.5 D5/.5 C5/1";
const char* const kMotifB =
    "D5/.5 A4/.5 F5/1 A5/2 | Bb5/1 A5/.5 G5/.5 F5/1 D5/1 | G5/1 Bb5/1 A5/.5 G5/.5 F5/1 | E5/1.5 C#5/.5 E5/1 A5/1";

}  // namespace

std::vector<float> calmBed() {
    Style s;
    s.bpm = 92;
    s.seed = 12;
    s.bassSteps = "r...r...r...r.f.";
    s.hatSteps = "..x...x...x...x.";
    s.kickSteps = "x.......x.......";
    s.tickSteps = "........x.......";
    s.tickHz = s.tickAltHz = 1300.0f;
    s.arpSteps = "0.1.2.3.1.2.3.2.";
    s.arpTone = band::epiano();
    s.lead.cutoff = 1000.0f;
    s.fx.roomSize = 0.85f;
    s.fx.reverbLevel = 0.5f;
    s.fx.echoSeconds = Clock{s.bpm}.t(0.75);
    s.fx.fadeOut = 2.5;

    // The calm bed carries the first five questions as one play, so it is long (about two and
    // a half minutes): the four phrases come round three times, thinned and re-voiced each
    // time, with a quiet breakdown in the middle so it never settles into a loop.
    const Section intro{{kDm9, kBbMaj7, kF, kC}, kPad | kBass | kArp, 0.3f, ""};
    const Section theme{{kDm9, kBbMaj7, kF, kC}, kPad | kBass | kArp | kHat | kKick | kBell, 0.5f, kMotifA};
    const Section bridge{{kGm9, kDm, kBbMaj7, kA},
                         kPad | kStrings | kBass | kHat | kKick | kTick | kLead,
                         0.6f,
                         "r/2 G4/1 A4/1 | A4/2 F4/1 D4/1 | D5/3 C5/1 | C#5/2 E5/2"};
    const Section answer{{kDm9, kBbMaj7, kF, kC},
                         kPad | kStrings | kBass | kArp | kHat | kKick | kTick | kBell,
                         0.75f,
                         "D5/.5 A4/.5 F5/1 A5/2 | Bb5/1 A5/.5 G5/.5 F5/1 D5/1 | C5/.5 D5/.5 F5/1 A5/2 | G5/1 E5/1 C5/1 E5/1"};
    const Section themeB{{kDm9, kBbMaj7, kGm9, kA}, kPad | kStrings | kArp | kBell, 0.45f, kMotifB};
    const Section drift{{kBbMaj7, kF, kGm9, kA}, kPad | kStrings | kBass, 0.35f, "r/4 | F4/2 E4/2 | D4/4 | C#4/4"};
    const Section lift{{kGm9, kDm9, kEbMaj7, kA},
                       kPad | kStrings | kBass | kArp | kHat | kKick | kLead,
                       0.65f,
                       "Bb4/1 A4/1 G4/1 F4/1 | A4/2 D5/2 | G5/1 F5/1 Eb5/1 D5/1 | C#5/2 E5/2"};
    const std::vector<Section> sections{intro, theme,  bridge, answer, themeB, lift,   drift,
                                        theme, bridge, answer, drift,  themeB, answer, intro};
    Mix m = arrangeBed(s, sections, {kDm9, 3.3});
    return m.finish(s.fx);
}

std::vector<float> mediumBed() {
    Style s;
    s.bpm = 104;
    s.seed = 6;
    s.bassSteps = "r.r.r.r.r.r.o.r.";
    s.kickSteps = "x.......x.......";
    s.snareSteps = "....x.......x...";
    s.hatSteps = "X.x.X.x.X.x.X.x.";
    s.tickSteps = "x...x...x...x...";
    s.tickHz = 1700.0f;
    s.tickAltHz = 1400.0f;
    s.arpSteps = "0123012301230123";
    s.arpTone = band::pluck();
    s.arpBus = {0.3f, 0.25f, 0.3f};
    s.fx.roomSize = 0.82f;
    s.fx.echoSeconds = Clock{s.bpm}.t(0.75);
    s.fx.fadeOut = 2.5;

    Section breakdown{{kPedDm, kPedEb, kPedDm, kPedDim},
                      kPad | kStrings | kTremolo | kDrone | kTick | kKick | kBell,
                      0.55f,
                      "r/2 A5/1 Bb5/1 | A5/4 | r/2 F5/1 E5/1 | E5/2 F5/2"};
    breakdown.kick = {"x..x............"};  // a heartbeat instead of the groove
    Section full{{kGm, kDm, kEb, kA},
                 kPad | kStrings | kBass | kArp | kHat | kKick | kSnare | kLead | kCrash | kTimp,
                 0.8f,
                 "G5/.5 F5/.5 D5/1 Bb5/2 | A5/1 F5/1 D5/1 A4/1 | G5/.5 F5/.5 Eb5/1 Bb5/2 | A5/2 C#6/1 E6/1"};
    full.kick = {"x...x...x...x..."};

    const std::vector<Section> sections{
        {{kDm, kBbMaj7, kGm, kA7}, kPad | kBass | kArp | kTick, 0.45f, ""},
        {{kDm9, kEbMaj7, kBb, kA},
         kPad | kBass | kArp | kHat | kKick | kLead,
         0.6f,
         "D5/.5 A4/.5 F5/1 E5/1.5 r/.5 | Eb5/.5 D5/.5 Bb4/1 G4/2 | D5/.5 F5/.5 Bb5/1 A5/1 G5/1 | E5/1 C#5/1 E5/1 A5/1"},
        breakdown,
        full,
        {{kBb, kA7}, kPad | kBass | kArp | kHat | kKick | kRoll | kRiser | kLead, 0.9f, "D6/2 C6/1 Bb5/1 | A5/4"},
    };
    const Ending end{"D2 : D3 A3 D4 F4", 3.5};
    Mix m = arrangeBed(s, sections, end);
    const double tEnd = bedSeconds(s, sections, end) - end.seconds;
    cymbal(m, tEnd, 1.0, 0.7f, s.drumBus);
    kick(m, tEnd, 0.9f, s.drumBus);
    return m.finish(s.fx);
}

std::vector<float> tenseBed() {
    Style s;
    s.bpm = 124;
    s.seed = 10;
    s.bassSteps = "RrorRrfrRrorRrbr";
    s.kickSteps = "x...x...x...x...";
    s.snareSteps = "....x.......x...";
    s.hatSteps = "x.xxx.xxx.xxx.xX";
    s.tickSteps = "x.x.x.x.x.x.x.x.";
    s.tickHz = 2100.0f;
    s.tickAltHz = 1700.0f;
    s.arpSteps = "0123012301230123";
    s.arpTone = band::pluck();
    s.arpBus = {0.3f, 0.25f, 0.3f};
    s.bass.cutoff = 320.0f;
    s.lead.cutoff = 1600.0f;
    s.fx.roomSize = 0.8f;
    s.fx.echoSeconds = Clock{s.bpm}.t(0.75);
    s.fx.fadeOut = 2.0;

    const char* const climb =
        "D5/.5 A4/.5 F5/.5 E5/.5 D5/1 A5/1 | Bb5/1 A5/.5 G5/.5 F5/1 D5/1 | "
        "G5/.5 Bb5/.5 D6/1 C6/.5 Bb5/.5 A5/1 | E5/1 G5/1 C#6/2";

    Section rise{{kPedDm, kPedEb, kPedHalfDim, kPedA},
                 kPad | kStrings | kTremolo | kDrone | kTick | kKick | kBell | kRiser | kRoll,
                 0.65f,
                 "A5/2 Bb5/2 | A5/2 G5/2 | Bb5/2 A5/2 | C#6/4"};
    rise.kick = {"x..x....x..x...."};
    Section lifted{{kDm, kBbMaj7, kGm, kA7},
                   kPad | kStrings | kBass | kKick | kSnare | kHat | kTick | kArp | kLead | kCrash | kTimp,
                   1.0f,
                   climb,
                   1};
    lifted.kick = {"x...x...x..xx..."};
    Section last{{kBb, kA7},
                 kPad | kStrings | kTremolo | kBass | kKick | kSnare | kHat | kTick | kRoll | kRiser | kLead,
                 1.0f,
                 "D6/2 C6/1 Bb5/1 | A5/2 C#6/2",
                 1};

    const std::vector<Section> sections{
        {{kDm, kPedEb, kDm, kPedDim}, kPad | kBass | kTick | kKick, 0.55f, ""},
        {{kDm, kBbMaj7, kGm, kA7}, kPad | kBass | kTick | kKick | kHat | kArp | kLead, 0.7f, climb},
        {{kDm, kEbMaj7, kCsDim, kDm},
         kPad | kStrings | kTremolo | kBass | kKick | kSnare | kHat | kTick | kLead | kFill | kCrash,
         0.8f,
         "D6/2 Eb6/2 | D6/1.5 C6/.5 Bb5/2 | C#6/2 E6/1 G6/1 | F6/2 D6/2"},
        rise,
        lifted,
        last,
    };
    const Ending end{kDm, 2.4, 1};
    Mix m = arrangeBed(s, sections, end);
    const double tEnd = bedSeconds(s, sections, end) - end.seconds;
    cymbal(m, tEnd, 1.0, 0.8f, s.drumBus);
    kick(m, tEnd, 1.0f, s.drumBus);
    return m.finish(s.fx);
}

std::vector<float> phoneCallBed() {
    // The friend answers four or five seconds into the call, which stops the clip: four bars at
    // 120 BPM under the ringing-out countdown, then a last hit held for two seconds (10 s in all),
    // short enough to be decoded whole while the paused question music keeps its stream.
    Style s;
    s.bpm = 120;
    s.seed = 69;
    s.bassSteps = "r..r....r..r....";
    s.kickSteps = "x..x............";
    s.hatSteps = "x.x.x.x.x.x.x.x.";
    s.tickSteps = "x...x...x...x...";
    s.tickHz = 2000.0f;
    s.tickAltHz = 1500.0f;
    s.arpSteps = "0.2.1.3.0.2.1.3.";
    s.arpTone = band::pluck();
    s.fx.roomSize = 0.8f;
    s.fx.echoSeconds = Clock{s.bpm}.t(0.75);
    s.fx.fadeOut = 1.2;

    const std::vector<Section> sections{
        {{kDm9, kBbMaj7, kGm, kA7},
         kPad | kTick | kBass | kKick | kHat | kBell | kRiser,
         0.55f,
         "r/2 A5/1 F5/1 | r/2 D5/1 F5/1 | r/2 G5/1 Bb5/1 | A5/2 E5/2"},
    };
    const Ending end{kDm, 2.0};
    Mix m = arrangeBed(s, sections, end);
    const double tEnd = bedSeconds(s, sections, end) - end.seconds;
    cymbal(m, tEnd, 0.9, 0.7f, s.drumBus);
    kick(m, tEnd, 1.0f, s.drumBus);
    return m.finish(s.fx);
}

std::vector<float> audienceBed() {
    Style s;
    s.bpm = 120;
    s.seed = 71;
    s.bassSteps = "r.......r.......";
    s.hatSteps = "..x...x...x...x.";
    s.arpSteps = "0.1.2.3.0.1.2.3.";
    s.arpTone = band::pluck();
    s.fx.roomSize = 0.86f;
    s.fx.reverbLevel = 0.7f;
    s.fx.fadeOut = 0.8;

    const std::vector<Section> sections{
        {{kDm9, kBbMaj7}, kPad | kArp | kBass | kHat, 0.5f, "r/2 A5/1 F5/1 | r/2 D5/1 Bb4/1"},
    };
    Mix m = arrangeBed(s, sections, {kA, 2.0});
    // The studio audience talking it over: a steady murmur with a swell in the middle.
    const Bus crowdBus{0.9f, 0.5f, 0.0f};
    crowd(m, 0.0, 6.0, 16, 0.6f, crowdBus);
    crowd(m, 1.5, 3.5, 10, 0.45f, crowdBus);
    return m.finish(s.fx);
}

std::vector<float> mainTheme() {
    Style s;
    s.bpm = 112;
    s.seed = 1;
    s.lead = band::brass();
    s.bassSteps = "r..r..o.r..r..o.";
    s.kickSteps = "x.....x.x.......";
    s.snareSteps = "....x.......x...";
    s.hatSteps = "x.x.x.x.x.x.x.xx";
    s.arpSteps = "0.1.2.3.1.2.3.2.";
    s.arpTone = band::pluck();
    s.leadBus = {0.55f, 0.3f, 0.2f};
    s.fx.echoSeconds = Clock{s.bpm}.t(0.75);
    s.fx.fadeOut = 1.5;

    const std::vector<Section> sections{
        {{kDm, kBb, kF, kC}, kPad | kBass | kArp | kHat | kKick | kLead | kTimp | kCrash, 0.7f, kMotifA},
        {{kDm, kBb, kGm, kA}, kPad | kStrings | kBass | kArp | kHat | kKick | kSnare | kLead | kFill, 0.85f, kMotifB},
    };
    const Ending end{kDm, 20.0 - bedSeconds(s, sections, {kDm, 0.0})};
    Mix m = arrangeBed(s, sections, end);
    const double tEnd = bedSeconds(s, sections, end) - end.seconds;
    cymbal(m, tEnd, 1.0, 0.8f, s.drumBus);
    kick(m, tEnd, 1.0f, s.drumBus);
    Tone last = band::brass();
    last.env.r = 1.2;
    voice(m, {tEnd, 1.2, static_cast<double>(pitch("D5")), 0.8f}, last, s.leadBus);
    return m.finish(s.fx);
}

}  // namespace zv::sfx::pieces
