// Browser functions the web build links in beside its own.
mergeInto(LibraryManager.library, {
  // SDL's audio calls autoResumeAudioContext (to resume the browser's sound on the first touch)
  // and dynCall (to fill its buffers) without naming them as dependencies.
  decoy_web_audio_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  decoy_web_audio_support: function() {},
});
