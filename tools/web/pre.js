// Before the game's script. SDL's audio for the web asks a helper of newer emscripten releases,
// which Debian's lacks, to resume its audio context at the player's first touch, click or key:
// the browsers let a page make sound only after a gesture.
var autoResumeAudioContext = function (context, elements) {
  elements = elements || [document, document.getElementById('canvas')];
  var resume = function () {
    if (context.state === 'suspended') context.resume();
  };
  ['keydown', 'mousedown', 'touchstart', 'pointerdown'].forEach(function (name) {
    elements.forEach(function (element) {
      if (element) element.addEventListener(name, resume);
    });
  });
};
