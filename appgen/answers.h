// The answer store: everything the applicant answers, kept for the whole run.
// The forms and questionnaires write it; the application file only reads it.
#pragma once

#include <array>

#include "pc/short_string.h"

namespace appgen {

// The lists numbered 1..3 (and the notes 1..4) are held 0-based: entry k is [k - 1].
struct AnswerStore {
  pc::ShortString<29> Alias;
  pc::ShortString<25> RealName;
  pc::ShortString<12> VoiceNumber;  // ddd-ddd-dddd
  pc::ShortString<12> DataNumber;
  pc::ShortString<26> Location;     // city and state

  pc::ShortString<> ModemSpeed;
  pc::ShortString<> ComputerType;
  pc::ShortString<> GraphicsCard;
  pc::ShortString<> SoundCard;

  std::array<pc::ShortString<33>, 3> UserRefs;
  std::array<pc::ShortString<33>, 3> BoardRefs;
  std::array<pc::ShortString<33>, 3> Affiliations;

  std::array<pc::ShortString<37>, 4> Notes;

  bool CanShade = false, CanCartoon = false, CanAnimate = false;
  bool CanVga = false, CanRip = false;
  bool CanPascal = false, CanCpp = false, CanAssembler = false, CanVgaCode = false, CanSoundCode = false;
  bool DoesMod = false, DoesS3m = false, DoesDigitizing = false;

  std::array<pc::ShortString<22>, 3> WritingTypes;
  std::array<pc::ShortString<22>, 3> AreaCodes;

  pc::ShortString<22> BoardName;
  pc::ShortString<22> BoardNumber;
  pc::ShortString<22> BoardNup;
};

extern AnswerStore Answers;

// Empties every list answer: the references, affiliations, writing types,
// area codes and notes. Nothing else is reset.
void ClearAnswers();

}  // namespace appgen
