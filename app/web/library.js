// Browser helpers the window library's audio code calls but does not ask the
// linker for; the game's entry point pulls them in through qm_web_link_helpers.
mergeInto(LibraryManager.library, {
  qm_web_link_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  qm_web_link_helpers: function() {},
});
