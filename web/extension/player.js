// The full-window player: a movie file a link named, alone in the window,
// played as the plug-in played a movie opened as a page (its full-page
// mode: the movie fills the window, no page parameters).
import './lumora-movie.js';

const src = new URLSearchParams(location.search).get('src') ?? '';
let url = null;
try {
  url = new URL(src);
} catch {
  url = null;
}
if (url !== null && ['http:', 'https:', 'file:'].includes(url.protocol)) {
  document.title = decodeURIComponent(url.pathname.split('/').pop() || url.href);
  const movie = document.createElement('lumora-movie');
  movie.setAttribute('fullpage', '');
  movie.setAttribute('width', '100%');
  movie.setAttribute('height', '100%');
  movie.setAttribute('src', url.href);
  document.body.style.height = '100%';
  document.body.append(movie);
} else {
  const note = document.createElement('p');
  note.textContent = `No movie file to play: ${src}`;
  document.body.append(note);
}
