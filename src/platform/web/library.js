// The game's calls into the page (see page/pre.js for the page's side).
mergeInto(LibraryManager.library, {
  dressup_open_tab: function (url) {
    Module.dressupOpen(UTF8ToString(url));
  },
  dressup_offer_picture__deps: ['$stringToNewUTF8'],
  dressup_offer_picture: function (path) {
    return stringToNewUTF8(Module.dressupOfferPicture(UTF8ToString(path)));
  },
  // The page's safe-area insets (CSS env(safe-area-inset-*)), in device pixels.
  dressup_safe_insets: function (left, top, right, bottom) {
    var probe = document.getElementById('safe-area');
    var ratio = window.devicePixelRatio || 1;
    var style = probe ? getComputedStyle(probe) : null;
    function px(name) { return style ? Math.round((parseFloat(style[name]) || 0) * ratio) : 0; }
    HEAP32[left >> 2] = px('paddingLeft');
    HEAP32[top >> 2] = px('paddingTop');
    HEAP32[right >> 2] = px('paddingRight');
    HEAP32[bottom >> 2] = px('paddingBottom');
  },
  // SDL's audio and main-loop code calls these from JS, and nothing else keeps them.
  dressup_frame_done__deps: ['$autoResumeAudioContext', '$dynCall'],
  dressup_frame_done: function (drawn) {
    Module.dressupFrameDone(drawn !== 0);
  },
});
