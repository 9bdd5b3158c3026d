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
  // A hidden tab is silent (the game's frames stop there too, and the run pauses on the focus
  // loss the browser sends); it sounds again once shown, if a gesture has let it start.
  var started = false;
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      started = context.state === 'running';
      context.suspend();
    } else if (started) {
      context.resume();
    }
  });
};

// The control protocol (docs/automation.md) from the page: Module.danmuCommand('get coin/num')
// runs one line between two of the game's frames and gives its answer, parsed from its JSON.
Module['danmuCommand'] = function (line) {
  var size = lengthBytesUTF8(line) + 1;
  var text = _malloc(size);
  stringToUTF8(line, text, size);
  var answer = UTF8ToString(_danmu_command(text));
  _free(text);
  return JSON.parse(answer);
};
