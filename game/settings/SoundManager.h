#pragma once
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The sounds of the fight: block smokes, damage, deaths, the character of each blow and the coins of kills.
class SoundManager : public tb::Behaviour {
 public:
  static inline SoundManager* Instance = nullptr;

  tb::Ref<tb::AudioSource> Audio_Dame;  // damage and death
  tb::Ref<tb::AudioSource> Audio_Hit;   // block smokes
  const tb::AudioClip* clipHit = nullptr;
  const tb::AudioClip* clipDame = nullptr;
  const tb::AudioClip* clipDead_Player = nullptr;
  // What struck, heard on top of the damage sound: fists, feet, or a weapon.
  tb::Ref<tb::AudioSource> Audio_Attack;
  const tb::AudioClip* clipPunch = nullptr;
  const tb::AudioClip* clipKick = nullptr;
  const tb::AudioClip* clipWeapon = nullptr;
  // The coins a kill pays.
  tb::Ref<tb::AudioSource> Audio_Coin;
  const tb::AudioClip* clipCoin = nullptr;

  void start() override { Instance = this; }
  void onDestroy() override {
    if (Instance == this) Instance = nullptr;
  }

  // A hit sound already playing swallows the next one.
  void playClipHit();
  // Each damage cuts the last one short.
  void playClipDame();
  void playClip_Dead();
  // `kind` is an attack kind's name; a kind with no sound of its own plays nothing.
  void playClipAttack(std::string_view kind);
  void playClipCoin();
};
